// The 64-byte register block: each register's offset from the block's base
// ($1000 after reset, wherever INIT moves it).
#pragma once

#include <cstdint>

namespace sim11::reg {

constexpr uint8_t kPorta = 0x00;
constexpr uint8_t kPioc = 0x02;
constexpr uint8_t kPortc = 0x03;
constexpr uint8_t kPortb = 0x04;
constexpr uint8_t kPortcl = 0x05;
constexpr uint8_t kDdrc = 0x07;
constexpr uint8_t kPortd = 0x08;
constexpr uint8_t kDdrd = 0x09;
constexpr uint8_t kPorte = 0x0A;
constexpr uint8_t kCforc = 0x0B;
constexpr uint8_t kOc1m = 0x0C;
constexpr uint8_t kOc1d = 0x0D;
constexpr uint8_t kTcnt = 0x0E;   // high byte; low at $0F
constexpr uint8_t kTic1 = 0x10;   // TIC1..TIC3 at $10, $12, $14
constexpr uint8_t kToc1 = 0x16;   // TOC1..TOC4 at $16..$1C, TI4/O5 at $1E
constexpr uint8_t kTi4o5 = 0x1E;
constexpr uint8_t kTctl1 = 0x20;
constexpr uint8_t kTctl2 = 0x21;
constexpr uint8_t kTmsk1 = 0x22;
constexpr uint8_t kTflg1 = 0x23;
constexpr uint8_t kTmsk2 = 0x24;
constexpr uint8_t kTflg2 = 0x25;
constexpr uint8_t kPactl = 0x26;
constexpr uint8_t kPacnt = 0x27;
constexpr uint8_t kSpcr = 0x28;
constexpr uint8_t kSpsr = 0x29;
constexpr uint8_t kSpdr = 0x2A;
constexpr uint8_t kBaud = 0x2B;
constexpr uint8_t kSccr1 = 0x2C;
constexpr uint8_t kSccr2 = 0x2D;
constexpr uint8_t kScsr = 0x2E;
constexpr uint8_t kScdr = 0x2F;
constexpr uint8_t kAdctl = 0x30;
constexpr uint8_t kAdr1 = 0x31;  // ADR1..ADR4 at $31..$34
constexpr uint8_t kBprot = 0x35;
constexpr uint8_t kOption = 0x39;
constexpr uint8_t kCoprst = 0x3A;
constexpr uint8_t kPprog = 0x3B;
constexpr uint8_t kHprio = 0x3C;
constexpr uint8_t kInit = 0x3D;
constexpr uint8_t kTest1 = 0x3E;
constexpr uint8_t kConfig = 0x3F;

// OPTION's bits.
constexpr uint8_t kOptionAdpu = 0x80;
constexpr uint8_t kOptionCsel = 0x40;
constexpr uint8_t kOptionIrqe = 0x20;
constexpr uint8_t kOptionDly = 0x10;
constexpr uint8_t kOptionCme = 0x08;
constexpr uint8_t kOptionCr = 0x03;
// HPRIO's bits: the boot ROM in the map, the special mode, mode A (the
// expanded bus), internal read visibility; PSEL3:0 below them.
constexpr uint8_t kHprioRboot = 0x80;
constexpr uint8_t kHprioSmod = 0x40;
constexpr uint8_t kHprioMda = 0x20;
constexpr uint8_t kHprioIrv = 0x10;
constexpr uint8_t kHprioPsel = 0x0F;
// TEST1's DISR: COP and clock monitor failures reset nothing.
constexpr uint8_t kTest1Disr = 0x08;
// CONFIG's bits.
constexpr uint8_t kConfigNosec = 0x08;
constexpr uint8_t kConfigNocop = 0x04;
constexpr uint8_t kConfigRomon = 0x02;
constexpr uint8_t kConfigEeon = 0x01;

}  // namespace sim11::reg
