// The CPU: one instruction of any of the four opcode pages, with the
// results, condition codes and E cycles of the reference manual. The
// cycles come from the instruction table; peripherals see each access at
// the cycle the instruction ends.
#include <array>

#include "hc11/instruction_set.h"
#include "sim11/chip.h"

namespace sim11 {

namespace {

constexpr uint8_t kC = hc11::kCcrC;
constexpr uint8_t kV = hc11::kCcrV;
constexpr uint8_t kZ = hc11::kCcrZ;
constexpr uint8_t kN = hc11::kCcrN;
constexpr uint8_t kI = hc11::kCcrI;
constexpr uint8_t kH = hc11::kCcrH;
constexpr uint8_t kX = hc11::kCcrX;
constexpr uint8_t kS = hc11::kCcrS;
// Masks that keep the bits an operation leaves alone.
constexpr uint8_t kKeepSXHI = 0xF0;   // N Z V C change
constexpr uint8_t kKeepSXI = 0xD0;    // H N Z V C change
constexpr uint8_t kKeepSXHIC = 0xF1;  // N Z V change

// Illegal opcodes: the trap takes these cycles from the opcode fetch, one
// more after a page prefix.
constexpr int kIllegalCycles = kInterruptEntryCycles;

struct CycleTable {
  // Per page (1, $18, $1A, $CD) and opcode; 0 for an unused opcode.
  std::array<std::array<uint8_t, 256>, 4> page{};
};

CycleTable BuildCycles() {
  CycleTable t;
  for (const hc11::Form& f : hc11::AllForms()) {
    const int p = f.prefix == 0 ? 0 : f.prefix == hc11::kPage2 ? 1 : f.prefix == hc11::kPage3 ? 2 : 3;
    // WAI: the stacking; the wake-up's vector fetch is counted when it
    // ends.
    t.page[p][f.opcode] = f.mnemonic == "WAI" ? static_cast<uint8_t>(f.cycles - kWakeFromWaitCycles)
                                              : f.cycles;
  }
  return t;
}

const CycleTable kCycles = BuildCycles();

constexpr std::array<uint8_t, 256> BuildNZ() {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>((v & 0x80 ? kN : 0) | (v == 0 ? kZ : 0));
  return t;
}
constexpr std::array<uint8_t, 256> kNZ = BuildNZ();

inline uint8_t NZ16(uint16_t v) { return static_cast<uint8_t>((v & 0x8000 ? kN : 0) | (v == 0 ? kZ : 0)); }

// ---- the operations, each setting the CCR bits it changes ----

inline uint8_t Add8(uint8_t& cc, uint8_t a, uint8_t m, unsigned carry) {
  const unsigned r = a + m + carry;
  const uint8_t res = static_cast<uint8_t>(r);
  cc = static_cast<uint8_t>((cc & kKeepSXI) | ((a ^ m ^ r) & 0x10 ? kH : 0) | kNZ[res] |
                            ((a ^ r) & (m ^ r) & 0x80 ? kV : 0) | ((r >> 8) & 1));
  return res;
}

inline uint8_t Sub8(uint8_t& cc, uint8_t a, uint8_t m, unsigned borrow) {
  const unsigned r = static_cast<unsigned>(a) - m - borrow;
  const uint8_t res = static_cast<uint8_t>(r);
  cc = static_cast<uint8_t>((cc & kKeepSXHI) | kNZ[res] | ((a ^ m) & (a ^ r) & 0x80 ? kV : 0) |
                            ((r >> 8) & 1));
  return res;
}

inline uint16_t Add16(uint8_t& cc, uint16_t a, uint16_t m) {
  const uint32_t r = uint32_t{a} + m;
  const uint16_t res = static_cast<uint16_t>(r);
  cc = static_cast<uint8_t>((cc & kKeepSXHI) | NZ16(res) | ((a ^ r) & (m ^ r) & 0x8000 ? kV : 0) |
                            ((r >> 16) & 1));
  return res;
}

inline uint16_t Sub16(uint8_t& cc, uint16_t a, uint16_t m) {
  const uint32_t r = uint32_t{a} - m;
  const uint16_t res = static_cast<uint16_t>(r);
  cc = static_cast<uint8_t>((cc & kKeepSXHI) | NZ16(res) | ((a ^ m) & (a ^ r) & 0x8000 ? kV : 0) |
                            ((r >> 16) & 1));
  return res;
}

// AND, OR, EOR, loads, stores, transfers: N Z, V cleared.
inline uint8_t Logic8(uint8_t& cc, uint8_t v) {
  cc = static_cast<uint8_t>((cc & kKeepSXHIC) | kNZ[v]);
  return v;
}
inline uint16_t Logic16(uint8_t& cc, uint16_t v) {
  cc = static_cast<uint8_t>((cc & kKeepSXHIC) | NZ16(v));
  return v;
}

// Shifts and rotates: C the bit shifted out, V = N ^ C.
inline uint8_t Shifted(uint8_t& cc, uint8_t r, unsigned c) {
  cc = static_cast<uint8_t>((cc & kKeepSXHI) | kNZ[r] | c | (((r >> 7) ^ c) ? kV : 0));
  return r;
}
inline uint8_t Asl(uint8_t& cc, uint8_t v) { return Shifted(cc, static_cast<uint8_t>(v << 1), v >> 7); }
inline uint8_t Asr(uint8_t& cc, uint8_t v) {
  return Shifted(cc, static_cast<uint8_t>((v >> 1) | (v & 0x80)), v & 1);
}
inline uint8_t Lsr(uint8_t& cc, uint8_t v) { return Shifted(cc, static_cast<uint8_t>(v >> 1), v & 1); }
inline uint8_t Rol(uint8_t& cc, uint8_t v) {
  return Shifted(cc, static_cast<uint8_t>((v << 1) | (cc & kC)), v >> 7);
}
inline uint8_t Ror(uint8_t& cc, uint8_t v) {
  return Shifted(cc, static_cast<uint8_t>((v >> 1) | ((cc & kC) << 7)), v & 1);
}
inline uint8_t Neg(uint8_t& cc, uint8_t v) {
  const uint8_t r = static_cast<uint8_t>(0 - v);
  cc = static_cast<uint8_t>((cc & kKeepSXHI) | kNZ[r] | (r == 0x80 ? kV : 0) | (r ? kC : 0));
  return r;
}
inline uint8_t Com(uint8_t& cc, uint8_t v) {
  const uint8_t r = static_cast<uint8_t>(~v);
  cc = static_cast<uint8_t>((cc & kKeepSXHI) | kNZ[r] | kC);
  return r;
}
inline uint8_t Dec(uint8_t& cc, uint8_t v) {
  const uint8_t r = static_cast<uint8_t>(v - 1);
  cc = static_cast<uint8_t>((cc & kKeepSXHIC) | kNZ[r] | (r == 0x7F ? kV : 0));
  return r;
}
inline uint8_t Inc(uint8_t& cc, uint8_t v) {
  const uint8_t r = static_cast<uint8_t>(v + 1);
  cc = static_cast<uint8_t>((cc & kKeepSXHIC) | kNZ[r] | (r == 0x80 ? kV : 0));
  return r;
}
inline void Tst(uint8_t& cc, uint8_t v) { cc = static_cast<uint8_t>((cc & kKeepSXHI) | kNZ[v]); }
inline uint8_t Clr(uint8_t& cc) {
  cc = static_cast<uint8_t>((cc & kKeepSXHI) | kZ);
  return 0;
}

}  // namespace

// The bit instructions on the byte at `ea`: the mask follows the address,
// the branch offset the mask.
void Chip::BitSet(uint16_t ea) {
  const uint8_t mask = Fetch();
  Write(ea, Logic8(r_.ccr, static_cast<uint8_t>(Read(ea) | mask)));
}

void Chip::BitClear(uint16_t ea) {
  const uint8_t mask = Fetch();
  Write(ea, Logic8(r_.ccr, static_cast<uint8_t>(Read(ea) & ~mask)));
}

void Chip::BranchIfSet(uint16_t ea) {
  const uint8_t mask = Fetch();
  Branch((static_cast<uint8_t>(~Read(ea)) & mask) == 0);
}

void Chip::BranchIfClear(uint16_t ea) {
  const uint8_t mask = Fetch();
  Branch((Read(ea) & mask) == 0);
}

void Chip::Branch(bool taken) {
  const int8_t rel = static_cast<int8_t>(Fetch());
  if (taken) r_.pc = static_cast<uint16_t>(r_.pc + rel);
}

void Chip::Tap(uint8_t v) {
  // X can be cleared, never set again.
  if (!(r_.ccr & kX)) v = static_cast<uint8_t>(v & ~kX);
  r_.ccr = v;
  if (requests_) Rearm();
}

void Chip::Illegal(uint16_t at, uint8_t prefix, uint8_t op) {
  if (firmwareStep_) {
    firmwareStep_ = false;
    r_.pc = at;
    firmware_->Step(at);
    if (trace_) {
      trace_->Native(at, firmware_->NameAt(at), r_, cycles_);
      illegalTraced_ = true;
    }
    return;
  }
  cycles_ += static_cast<uint64_t>(kIllegalCycles + (prefix ? 1 : 0));
  r_.pc = at;
  if (trace_) {
    const uint8_t bytes[2] = {prefix ? prefix : op, op};
    trace_->Illegal(at, std::span<const uint8_t>(bytes, prefix ? 2 : 1));
    illegalTraced_ = true;
  }
  if (!Handled(kVectorIllegal)) {
    cycles_ -= static_cast<uint64_t>(kIllegalCycles + (prefix ? 1 : 0));
    pendingStop_ = {StopReason::kIllegalOpcode, at, prefix, op};
    Rearm();
    return;
  }
  StackAll();
  r_.ccr |= kI;
  r_.pc = Vector(kVectorIllegal);
  if (trace_) trace_->Entry("TRAP", kVectorIllegal, r_, cycles_);
}

// Operand addresses.
#define DIR() static_cast<uint16_t>(Fetch())
#define EXT() Fetch16()
#define IDX() static_cast<uint16_t>(r_.x + Fetch())
#define IDY() static_cast<uint16_t>(r_.y + Fetch())

// An 8-bit operation on A or B: the four page-1 forms (immediate, direct,
// indexed X, extended) from column `base`.
#define ALU8(base, STMT)                \
  case (base): {                        \
    const uint8_t m = Fetch();          \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x10: {                 \
    const uint8_t m = Read(DIR());      \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x20: {                 \
    const uint8_t m = Read(IDX());      \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x30: {                 \
    const uint8_t m = Read(EXT());      \
    STMT;                               \
    break;                              \
  }
// The same operation's indexed-Y form on page 2.
#define ALU8Y(base, STMT)               \
  case (base) + 0x20: {                 \
    const uint8_t m = Read(IDY());      \
    STMT;                               \
    break;                              \
  }
// 16-bit operands: immediate, direct, indexed X, extended.
#define ALU16(base, STMT)               \
  case (base): {                        \
    const uint16_t m = Fetch16();       \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x10: {                 \
    const uint16_t m = Read16(DIR());   \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x20: {                 \
    const uint16_t m = Read16(IDX());   \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x30: {                 \
    const uint16_t m = Read16(EXT());   \
    STMT;                               \
    break;                              \
  }
// Stores and jumps: direct, indexed X, extended (the address only).
#define ADDR3(base, STMT)               \
  case (base) + 0x10: {                 \
    const uint16_t ea = DIR();          \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x20: {                 \
    const uint16_t ea = IDX();          \
    STMT;                               \
    break;                              \
  }                                     \
  case (base) + 0x30: {                 \
    const uint16_t ea = EXT();          \
    STMT;                               \
    break;                              \
  }
// Read-modify-write on memory: indexed X ($6x) and extended ($7x).
#define RMW(col, OP)                    \
  case 0x60 + (col): {                  \
    const uint16_t ea = IDX();          \
    Write(ea, OP(cc, Read(ea)));        \
    break;                              \
  }                                     \
  case 0x70 + (col): {                  \
    const uint16_t ea = EXT();          \
    Write(ea, OP(cc, Read(ea)));        \
    break;                              \
  }

void Chip::Step() {
  const uint16_t at = r_.pc;
  const uint8_t op = FetchOpcode();
  cycles_ += kCycles.page[0][op];
  uint8_t& cc = r_.ccr;
  switch (op) {
    case 0x00:  // TEST: the address bus counts until reset
      if (!testMode_) return Illegal(at, 0, op);
      cycles_ += 1;
      r_.pc = at;
      break;
    case 0x01:  // NOP
      break;
    case 0x02: {  // IDIV
      const uint16_t d = r_.D(), x = r_.x;
      uint16_t q, rem;
      if (x == 0) {
        q = 0xFFFF;
        rem = d;  // the manual leaves it open: D stays
      } else {
        q = static_cast<uint16_t>(d / x);
        rem = static_cast<uint16_t>(d % x);
      }
      r_.x = q;
      r_.SetD(rem);
      cc = static_cast<uint8_t>((cc & ~(kZ | kV | kC)) | (q == 0 ? kZ : 0) | (x == 0 ? kC : 0));
      break;
    }
    case 0x03: {  // FDIV
      const uint16_t d = r_.D(), x = r_.x;
      uint16_t q, rem;
      const bool overflow = x <= d;
      if (overflow) {
        q = 0xFFFF;  // the manual leaves quotient and remainder open: D stays
        rem = d;
      } else {
        const uint32_t n = uint32_t{d} << 16;
        q = static_cast<uint16_t>(n / x);
        rem = static_cast<uint16_t>(n % x);
      }
      r_.x = q;
      r_.SetD(rem);
      cc = static_cast<uint8_t>((cc & ~(kZ | kV | kC)) | (q == 0 ? kZ : 0) | (overflow ? kV : 0) |
                                (x == 0 ? kC : 0));
      break;
    }
    case 0x04: {  // LSRD
      const uint16_t d = r_.D();
      const uint16_t r = static_cast<uint16_t>(d >> 1);
      r_.SetD(r);
      const unsigned c = d & 1;
      cc = static_cast<uint8_t>((cc & kKeepSXHI) | (r == 0 ? kZ : 0) | c | (c ? kV : 0));
      break;
    }
    case 0x05: {  // ASLD
      const uint16_t d = r_.D();
      const uint16_t r = static_cast<uint16_t>(d << 1);
      r_.SetD(r);
      const unsigned c = d >> 15, n = r >> 15;
      cc = static_cast<uint8_t>((cc & kKeepSXHI) | NZ16(r) | c | ((n ^ c) ? kV : 0));
      break;
    }
    case 0x06:  // TAP
      Tap(r_.a);
      break;
    case 0x07:  // TPA
      r_.a = cc;
      break;
    case 0x08:  // INX
      ++r_.x;
      cc = static_cast<uint8_t>((cc & ~kZ) | (r_.x == 0 ? kZ : 0));
      break;
    case 0x09:  // DEX
      --r_.x;
      cc = static_cast<uint8_t>((cc & ~kZ) | (r_.x == 0 ? kZ : 0));
      break;
    case 0x0A:
      cc &= static_cast<uint8_t>(~kV);
      break;
    case 0x0B:
      cc |= kV;
      break;
    case 0x0C:
      cc &= static_cast<uint8_t>(~kC);
      break;
    case 0x0D:
      cc |= kC;
      break;
    case 0x0E:  // CLI
      cc &= static_cast<uint8_t>(~kI);
      if (requests_) Rearm();
      break;
    case 0x0F:
      cc |= kI;
      break;
    case 0x10:  // SBA
      r_.a = Sub8(cc, r_.a, r_.b, 0);
      break;
    case 0x11:  // CBA
      Sub8(cc, r_.a, r_.b, 0);
      break;
    case 0x12:  // BRSET dd mm rr
      BranchIfSet(DIR());
      break;
    case 0x13:  // BRCLR dd mm rr
      BranchIfClear(DIR());
      break;
    case 0x14:  // BSET dd mm
      BitSet(DIR());
      break;
    case 0x15:  // BCLR dd mm
      BitClear(DIR());
      break;
    case 0x16:  // TAB
      r_.b = Logic8(cc, r_.a);
      break;
    case 0x17:  // TBA
      r_.a = Logic8(cc, r_.b);
      break;
    case 0x18:
      return Page2(Fetch());
    case 0x19: {  // DAA
      const uint8_t a = r_.a;
      const unsigned lo = a & 0x0F, hi = a >> 4;
      uint8_t correction = 0;
      bool carry = cc & kC;
      if ((cc & kH) || lo > 9) correction |= 0x06;
      if (carry || hi > 9 || (hi >= 9 && lo > 9)) {
        correction |= 0x60;
        carry = true;
      }
      r_.a = static_cast<uint8_t>(a + correction);
      // V is left open by the manual: cleared.
      cc = static_cast<uint8_t>((cc & kKeepSXHI) | kNZ[r_.a] | (carry ? kC : 0));
      break;
    }
    case 0x1A:
      return Page3(Fetch());
    case 0x1B:  // ABA
      r_.a = Add8(cc, r_.a, r_.b, 0);
      break;
    case 0x1C:  // BSET ff,X mm
      BitSet(IDX());
      break;
    case 0x1D:  // BCLR ff,X mm
      BitClear(IDX());
      break;
    case 0x1E:  // BRSET ff,X mm rr
      BranchIfSet(IDX());
      break;
    case 0x1F:  // BRCLR ff,X mm rr
      BranchIfClear(IDX());
      break;
    case 0x20:
      Branch(true);
      break;
    case 0x21:
      Branch(false);
      break;
    case 0x22:
      Branch(!(cc & (kC | kZ)));
      break;
    case 0x23:
      Branch(cc & (kC | kZ));
      break;
    case 0x24:
      Branch(!(cc & kC));
      break;
    case 0x25:
      Branch(cc & kC);
      break;
    case 0x26:
      Branch(!(cc & kZ));
      break;
    case 0x27:
      Branch(cc & kZ);
      break;
    case 0x28:
      Branch(!(cc & kV));
      break;
    case 0x29:
      Branch(cc & kV);
      break;
    case 0x2A:
      Branch(!(cc & kN));
      break;
    case 0x2B:
      Branch(cc & kN);
      break;
    case 0x2C:
      Branch(!(cc & kN) == !(cc & kV));
      break;
    case 0x2D:
      Branch(!(cc & kN) != !(cc & kV));
      break;
    case 0x2E:
      Branch(!(cc & kZ) && !(cc & kN) == !(cc & kV));
      break;
    case 0x2F:
      Branch((cc & kZ) || !(cc & kN) != !(cc & kV));
      break;
    case 0x30:  // TSX
      r_.x = static_cast<uint16_t>(r_.sp + 1);
      break;
    case 0x31:  // INS
      ++r_.sp;
      break;
    case 0x32:
      r_.a = Pull8();
      break;
    case 0x33:
      r_.b = Pull8();
      break;
    case 0x34:  // DES
      --r_.sp;
      break;
    case 0x35:  // TXS
      r_.sp = static_cast<uint16_t>(r_.x - 1);
      break;
    case 0x36:
      Push8(r_.a);
      break;
    case 0x37:
      Push8(r_.b);
      break;
    case 0x38:
      r_.x = Pull16();
      break;
    case 0x39:  // RTS
      r_.pc = Pull16();
      break;
    case 0x3A:  // ABX
      r_.x = static_cast<uint16_t>(r_.x + r_.b);
      break;
    case 0x3B: {  // RTI
      Tap(Pull8());
      r_.b = Pull8();
      r_.a = Pull8();
      r_.x = Pull16();
      r_.y = Pull16();
      r_.pc = Pull16();
      break;
    }
    case 0x3C:
      Push16(r_.x);
      break;
    case 0x3D: {  // MUL
      const uint16_t d = static_cast<uint16_t>(r_.a * r_.b);
      r_.SetD(d);
      cc = static_cast<uint8_t>((cc & ~kC) | (d & 0x80 ? kC : 0));
      break;
    }
    case 0x3E:  // WAI: stack now, wait for an interrupt
      StackAll();
      wait_ = Wait::kWai;
      Rearm();
      break;
    case 0x3F:  // SWI
      if ((monitorReturn_ || firmware_) && !Handled(kVectorSwi)) {
        // Back to the monitor: the run ends at the SWI. In bootstrap mode
        // there is none: the SWI's pseudo-vector reaches no routine.
        cycles_ -= kCycles.page[0][op];
        r_.pc = at;
        if (mode_ == OperatingMode::kBootstrap)
          pendingStop_ = {StopReason::kUnhandledInterrupt, at, 0, 0, kVectorSwi};
        else
          pendingStop_ = {StopReason::kMonitorReturn, at, 0, op};
        Rearm();
        break;
      }
      StackAll();
      cc |= kI;
      r_.pc = Vector(kVectorSwi);
      break;
    case 0x40:
      r_.a = Neg(cc, r_.a);
      break;
    case 0x43:
      r_.a = Com(cc, r_.a);
      break;
    case 0x44:
      r_.a = Lsr(cc, r_.a);
      break;
    case 0x46:
      r_.a = Ror(cc, r_.a);
      break;
    case 0x47:
      r_.a = Asr(cc, r_.a);
      break;
    case 0x48:
      r_.a = Asl(cc, r_.a);
      break;
    case 0x49:
      r_.a = Rol(cc, r_.a);
      break;
    case 0x4A:
      r_.a = Dec(cc, r_.a);
      break;
    case 0x4C:
      r_.a = Inc(cc, r_.a);
      break;
    case 0x4D:
      Tst(cc, r_.a);
      break;
    case 0x4F:
      r_.a = Clr(cc);
      break;
    case 0x50:
      r_.b = Neg(cc, r_.b);
      break;
    case 0x53:
      r_.b = Com(cc, r_.b);
      break;
    case 0x54:
      r_.b = Lsr(cc, r_.b);
      break;
    case 0x56:
      r_.b = Ror(cc, r_.b);
      break;
    case 0x57:
      r_.b = Asr(cc, r_.b);
      break;
    case 0x58:
      r_.b = Asl(cc, r_.b);
      break;
    case 0x59:
      r_.b = Rol(cc, r_.b);
      break;
    case 0x5A:
      r_.b = Dec(cc, r_.b);
      break;
    case 0x5C:
      r_.b = Inc(cc, r_.b);
      break;
    case 0x5D:
      Tst(cc, r_.b);
      break;
    case 0x5F:
      r_.b = Clr(cc);
      break;
    RMW(0x0, Neg)
    RMW(0x3, Com)
    RMW(0x4, Lsr)
    RMW(0x6, Ror)
    RMW(0x7, Asr)
    RMW(0x8, Asl)
    RMW(0x9, Rol)
    RMW(0xA, Dec)
    RMW(0xC, Inc)
    case 0x6D:
      Tst(cc, Read(IDX()));
      break;
    case 0x7D:
      Tst(cc, Read(EXT()));
      break;
    case 0x6E:
      r_.pc = IDX();
      break;
    case 0x7E:
      r_.pc = EXT();
      break;
    case 0x6F: {
      const uint16_t ea = IDX();
      Write(ea, Clr(cc));
      break;
    }
    case 0x7F: {
      const uint16_t ea = EXT();
      Write(ea, Clr(cc));
      break;
    }
    ALU8(0x80, r_.a = Sub8(cc, r_.a, m, 0))
    ALU8(0x81, Sub8(cc, r_.a, m, 0))
    ALU8(0x82, r_.a = Sub8(cc, r_.a, m, cc & kC))
    ALU8(0x84, r_.a = Logic8(cc, r_.a & m))
    ALU8(0x85, Logic8(cc, r_.a & m))
    ALU8(0x86, r_.a = Logic8(cc, m))
    ALU8(0x88, r_.a = Logic8(cc, r_.a ^ m))
    ALU8(0x89, r_.a = Add8(cc, r_.a, m, cc & kC))
    ALU8(0x8A, r_.a = Logic8(cc, r_.a | m))
    ALU8(0x8B, r_.a = Add8(cc, r_.a, m, 0))
    ALU8(0xC0, r_.b = Sub8(cc, r_.b, m, 0))
    ALU8(0xC1, Sub8(cc, r_.b, m, 0))
    ALU8(0xC2, r_.b = Sub8(cc, r_.b, m, cc & kC))
    ALU8(0xC4, r_.b = Logic8(cc, r_.b & m))
    ALU8(0xC5, Logic8(cc, r_.b & m))
    ALU8(0xC6, r_.b = Logic8(cc, m))
    ALU8(0xC8, r_.b = Logic8(cc, r_.b ^ m))
    ALU8(0xC9, r_.b = Add8(cc, r_.b, m, cc & kC))
    ALU8(0xCA, r_.b = Logic8(cc, r_.b | m))
    ALU8(0xCB, r_.b = Add8(cc, r_.b, m, 0))
    ALU16(0x83, r_.SetD(Sub16(cc, r_.D(), m)))
    ALU16(0xC3, r_.SetD(Add16(cc, r_.D(), m)))
    ALU16(0x8C, Sub16(cc, r_.x, m))
    ALU16(0x8E, r_.sp = Logic16(cc, m))
    ALU16(0xCC, r_.SetD(Logic16(cc, m)))
    ALU16(0xCE, r_.x = Logic16(cc, m))
    ADDR3(0x87, Write(ea, Logic8(cc, r_.a)))
    ADDR3(0xC7, Write(ea, Logic8(cc, r_.b)))
    ADDR3(0x8F, Write16(ea, Logic16(cc, r_.sp)))
    ADDR3(0xCD, Write16(ea, Logic16(cc, r_.D())))
    ADDR3(0xCF, Write16(ea, Logic16(cc, r_.x)))
    ADDR3(0x8D, Push16(r_.pc); r_.pc = ea)
    case 0x8D: {  // BSR
      const int8_t rel = static_cast<int8_t>(Fetch());
      Push16(r_.pc);
      r_.pc = static_cast<uint16_t>(r_.pc + rel);
      break;
    }
    case 0x8F: {  // XGDX
      const uint16_t d = r_.D();
      r_.SetD(r_.x);
      r_.x = d;
      break;
    }
    case 0xCD:
      return Page4(Fetch());
    case 0xCF:  // STOP: a NOP while S is set
      if (!(cc & kS)) EnterStop();
      break;
    default:
      return Illegal(at, 0, op);
  }
}

// Page 2 ($18): the Y forms.
void Chip::Page2(uint8_t op) {
  const uint16_t at = static_cast<uint16_t>(r_.pc - 2);
  const uint8_t cycles = kCycles.page[1][op];
  if (!cycles) return Illegal(at, hc11::kPage2, op);
  cycles_ += cycles;
  uint8_t& cc = r_.ccr;
  switch (op) {
    case 0x08:
      ++r_.y;
      cc = static_cast<uint8_t>((cc & ~kZ) | (r_.y == 0 ? kZ : 0));
      break;
    case 0x09:
      --r_.y;
      cc = static_cast<uint8_t>((cc & ~kZ) | (r_.y == 0 ? kZ : 0));
      break;
    case 0x1C:
      BitSet(IDY());
      break;
    case 0x1D:
      BitClear(IDY());
      break;
    case 0x1E:
      BranchIfSet(IDY());
      break;
    case 0x1F:
      BranchIfClear(IDY());
      break;
    case 0x30:  // TSY
      r_.y = static_cast<uint16_t>(r_.sp + 1);
      break;
    case 0x35:  // TYS
      r_.sp = static_cast<uint16_t>(r_.y - 1);
      break;
    case 0x38:
      r_.y = Pull16();
      break;
    case 0x3A:  // ABY
      r_.y = static_cast<uint16_t>(r_.y + r_.b);
      break;
    case 0x3C:
      Push16(r_.y);
      break;
#define RMWY(col, OP)               \
  case 0x60 + (col): {              \
    const uint16_t ea = IDY();      \
    Write(ea, OP(cc, Read(ea)));    \
    break;                          \
  }
    RMWY(0x0, Neg)
    RMWY(0x3, Com)
    RMWY(0x4, Lsr)
    RMWY(0x6, Ror)
    RMWY(0x7, Asr)
    RMWY(0x8, Asl)
    RMWY(0x9, Rol)
    RMWY(0xA, Dec)
    RMWY(0xC, Inc)
#undef RMWY
    case 0x6D:
      Tst(cc, Read(IDY()));
      break;
    case 0x6E:
      r_.pc = IDY();
      break;
    case 0x6F: {
      const uint16_t ea = IDY();
      Write(ea, Clr(cc));
      break;
    }
    case 0x8C:
      Sub16(cc, r_.y, Fetch16());
      break;
    case 0x9C:
      Sub16(cc, r_.y, Read16(DIR()));
      break;
    case 0xBC:
      Sub16(cc, r_.y, Read16(EXT()));
      break;
    case 0xAC:
      Sub16(cc, r_.y, Read16(IDY()));
      break;
    case 0x8F: {  // XGDY
      const uint16_t d = r_.D();
      r_.SetD(r_.y);
      r_.y = d;
      break;
    }
    ALU8Y(0x80, r_.a = Sub8(cc, r_.a, m, 0))
    ALU8Y(0x81, Sub8(cc, r_.a, m, 0))
    ALU8Y(0x82, r_.a = Sub8(cc, r_.a, m, cc & kC))
    ALU8Y(0x84, r_.a = Logic8(cc, r_.a & m))
    ALU8Y(0x85, Logic8(cc, r_.a & m))
    ALU8Y(0x86, r_.a = Logic8(cc, m))
    ALU8Y(0x88, r_.a = Logic8(cc, r_.a ^ m))
    ALU8Y(0x89, r_.a = Add8(cc, r_.a, m, cc & kC))
    ALU8Y(0x8A, r_.a = Logic8(cc, r_.a | m))
    ALU8Y(0x8B, r_.a = Add8(cc, r_.a, m, 0))
    ALU8Y(0xC0, r_.b = Sub8(cc, r_.b, m, 0))
    ALU8Y(0xC1, Sub8(cc, r_.b, m, 0))
    ALU8Y(0xC2, r_.b = Sub8(cc, r_.b, m, cc & kC))
    ALU8Y(0xC4, r_.b = Logic8(cc, r_.b & m))
    ALU8Y(0xC5, Logic8(cc, r_.b & m))
    ALU8Y(0xC6, r_.b = Logic8(cc, m))
    ALU8Y(0xC8, r_.b = Logic8(cc, r_.b ^ m))
    ALU8Y(0xC9, r_.b = Add8(cc, r_.b, m, cc & kC))
    ALU8Y(0xCA, r_.b = Logic8(cc, r_.b | m))
    ALU8Y(0xCB, r_.b = Add8(cc, r_.b, m, 0))
    case 0xA3:
      r_.SetD(Sub16(cc, r_.D(), Read16(IDY())));
      break;
    case 0xE3:
      r_.SetD(Add16(cc, r_.D(), Read16(IDY())));
      break;
    case 0xA7:
      Write(IDY(), Logic8(cc, r_.a));
      break;
    case 0xE7:
      Write(IDY(), Logic8(cc, r_.b));
      break;
    case 0xAD: {  // JSR ff,Y
      const uint16_t ea = IDY();
      Push16(r_.pc);
      r_.pc = ea;
      break;
    }
    case 0xAE:
      r_.sp = Logic16(cc, Read16(IDY()));
      break;
    case 0xAF:
      Write16(IDY(), Logic16(cc, r_.sp));
      break;
    case 0xEC:
      r_.SetD(Logic16(cc, Read16(IDY())));
      break;
    case 0xED:
      Write16(IDY(), Logic16(cc, r_.D()));
      break;
    case 0xCE:
      r_.y = Logic16(cc, Fetch16());
      break;
    case 0xDE:
      r_.y = Logic16(cc, Read16(DIR()));
      break;
    case 0xFE:
      r_.y = Logic16(cc, Read16(EXT()));
      break;
    case 0xEE:
      r_.y = Logic16(cc, Read16(IDY()));
      break;
    case 0xDF:
      Write16(DIR(), Logic16(cc, r_.y));
      break;
    case 0xFF:
      Write16(EXT(), Logic16(cc, r_.y));
      break;
    case 0xEF:
      Write16(IDY(), Logic16(cc, r_.y));
      break;
    default:
      return Illegal(at, hc11::kPage2, op);
  }
}

// Page 3 ($1A): CPD, and CPY/LDY/STY indexed by X.
void Chip::Page3(uint8_t op) {
  const uint16_t at = static_cast<uint16_t>(r_.pc - 2);
  const uint8_t cycles = kCycles.page[2][op];
  if (!cycles) return Illegal(at, hc11::kPage3, op);
  cycles_ += cycles;
  uint8_t& cc = r_.ccr;
  switch (op) {
    case 0x83:
      Sub16(cc, r_.D(), Fetch16());
      break;
    case 0x93:
      Sub16(cc, r_.D(), Read16(DIR()));
      break;
    case 0xA3:
      Sub16(cc, r_.D(), Read16(IDX()));
      break;
    case 0xB3:
      Sub16(cc, r_.D(), Read16(EXT()));
      break;
    case 0xAC:
      Sub16(cc, r_.y, Read16(IDX()));
      break;
    case 0xEE:
      r_.y = Logic16(cc, Read16(IDX()));
      break;
    case 0xEF:
      Write16(IDX(), Logic16(cc, r_.y));
      break;
    default:
      return Illegal(at, hc11::kPage3, op);
  }
}

// Page 4 ($CD): CPD, CPX, LDX and STX indexed by Y.
void Chip::Page4(uint8_t op) {
  const uint16_t at = static_cast<uint16_t>(r_.pc - 2);
  const uint8_t cycles = kCycles.page[3][op];
  if (!cycles) return Illegal(at, hc11::kPage4, op);
  cycles_ += cycles;
  uint8_t& cc = r_.ccr;
  switch (op) {
    case 0xA3:
      Sub16(cc, r_.D(), Read16(IDY()));
      break;
    case 0xAC:
      Sub16(cc, r_.x, Read16(IDY()));
      break;
    case 0xEE:
      r_.x = Logic16(cc, Read16(IDY()));
      break;
    case 0xEF:
      Write16(IDY(), Logic16(cc, r_.x));
      break;
    default:
      return Illegal(at, hc11::kPage4, op);
  }
}

}  // namespace sim11
