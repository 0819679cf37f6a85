// The bootstrap ROM's serial loader.
//
// It runs as a few steps, the PC of a step being the set-up at $BF40 or
// one of the loops after it; a loop that waits lets time run on to the
// SCI's next change and comes back on the pass at or after it, so its
// looks at the flags keep the loop's own period.
#include "sim11/bootloader.h"

#include "sim11/register_block.h"

namespace sim11 {

namespace {

constexpr uint16_t kSetUp = Bootloader::kRomStart;
constexpr uint16_t kBreakLoop = kSetUp + 1;  // SBK set until the break is out
constexpr uint16_t kSyncLoop = kSetUp + 2;   // the first character
constexpr uint16_t kByteLoop = kSetUp + 3;   // the next byte
constexpr uint16_t kEchoLoop = kSetUp + 4;   // TDRE before the echo

constexpr uint8_t kTdre = 0x80, kRdrf = 0x20;
constexpr uint8_t kSccr2TeRe = 0x0C, kSbk = 0x01;
constexpr uint8_t kSpcrDwom = 0x20;
constexpr uint8_t kSwitchBits = 0x33;

// E cycles of the instructions.
constexpr uint64_t kBitLoop = 7;  // BRSET / BRCLR indexed
constexpr uint64_t kJmp = 3;

}  // namespace

Bootloader::Bootloader(Mcu& mcu) : mcu_(mcu), chip_(mcu.chip) {}

void Bootloader::Install() {
  // The ROM's vector table: reset into the loader, every interrupt into
  // its pseudo-vector. $BFC0..$BFD5 are not vectors of these parts.
  for (uint32_t v = kFirstPseudoVectored; v <= 0xFFFE; v += 2) {
    const uint16_t vector = static_cast<uint16_t>(v);
    const uint16_t at = static_cast<uint16_t>(vector & 0xBFFF);
    const uint16_t target = vector == kVectorReset ? kRomStart : PseudoVectorOf(vector);
    chip_.Preset(at, static_cast<uint8_t>(target >> 8));
    chip_.Preset(static_cast<uint16_t>(at + 1), static_cast<uint8_t>(target));
  }
  chip_.SetFirmware(this, kRomStart, kRomEnd);
  phase_ = Phase::kSync;
  loaded_ = 0;
  baud_ = 0;
  lastPass_ = kForever;
  chip_.Reset();
}

uint64_t Bootloader::EndsAt() const {
  if (phase_ != Phase::kLoading || chip_.Regs().pc != kByteLoop || lastPass_ == kForever)
    return kForever;
  return lastPass_ + kDelayLoopCycles;
}

bool Bootloader::Handles(uint16_t vector) const {
  const uint16_t at = chip_.VectorAddress(vector);
  auto defined = [&](uint32_t a) { return chip_.IsDefined(static_cast<uint16_t>(a)); };
  if (chip_.BootRomMapped() && at >= kRomStart) {
    // The ROM's vector: a routine of the program only once the load or the
    // program has written the three bytes of its pseudo-vector.
    const uint16_t pv = chip_.Peek16(at);
    return defined(pv) && defined(pv + 1u) && defined(pv + 2u);
  }
  return defined(at) && defined(at + 1u);
}

std::string_view Bootloader::NameAt(uint16_t) const { return "BOOTLOADER"; }

uint8_t Bootloader::Register(uint8_t offset) {
  return chip_.Read(static_cast<uint16_t>(chip_.RegisterBase() + offset));
}

void Bootloader::SetRegister(uint8_t offset, uint8_t value) {
  chip_.Write(static_cast<uint16_t>(chip_.RegisterBase() + offset), value);
}

uint16_t Bootloader::RamEnd() const { return chip_.Profile().ramSize; }

void Bootloader::WaitPass(uint64_t period, uint64_t until) {
  chip_.WaitForChange(period, until);
  const uint64_t t = chip_.Cycles();
  const uint64_t next = waitStart_ + (t - waitStart_ + period - 1) / period * period;
  if (next > t) chip_.Spend(next - t);
}

void Bootloader::Step(uint16_t pc) {
  switch (pc) {
    case kSetUp:
      return SetUp();
    case kBreakLoop:
      return SendBreak();
    case kSyncLoop:
      return Sync();
    case kByteLoop:
      return WaitByte();
    case kEchoLoop:
      return Echo();
    default:
      // The middle of the ROM's code, or its vector table: no way on.
      chip_.RequestStop(StopReason::kRequested);
      return;
  }
}

void Bootloader::SetUp() {
  Registers& r = chip_.Regs();
  const bool e9 = chip_.Profile().hasIc4AndBprot;
  phase_ = Phase::kSync;
  loaded_ = 0;
  lastPass_ = kForever;
  // LDS #top of RAM; LDX #$1000
  chip_.Spend(3 + 3);
  r.sp = static_cast<uint16_t>(chip_.RamBase() + chip_.Profile().ramSize - 1);
  r.x = chip_.RegisterBase();
  // BSET SPCR,X #DWOM
  chip_.Spend(7);
  SetRegister(reg::kSpcr, static_cast<uint8_t>(Register(reg::kSpcr) | kSpcrDwom));
  // LDAA #$A2; STAA BAUD,X; LDAA #$0C; STAA SCCR2,X
  chip_.Spend(2 + 4);
  SetRegister(reg::kBaud, kFastBaud);
  baud_ = kFastBaud;
  chip_.Spend(2 + 4);
  SetRegister(reg::kSccr2, kSccr2TeRe);
  r.a = kSccr2TeRe;
  if (e9) {
    // LDD #delay; STD TOC1,X
    chip_.Spend(3 + 5);
    r.SetD(kFastDelay);
    SetRegister(reg::kToc1, static_cast<uint8_t>(kFastDelay >> 8));
    SetRegister(reg::kToc1 + 1, static_cast<uint8_t>(kFastDelay));
  }
  // BSET SCCR2,X #SBK
  chip_.Spend(7);
  SetRegister(reg::kSccr2, static_cast<uint8_t>(Register(reg::kSccr2) | kSbk));
  waitStart_ = chip_.Cycles();
  r.pc = kBreakLoop;
}

void Bootloader::SendBreak() {
  if (!mcu_.sci.SendingBreak(chip_.Clock())) return WaitPass(kBitLoop);
  // BCLR SCCR2,X #SBK: the break character on the line runs to its end.
  chip_.Spend(kBitLoop + 7);
  SetRegister(reg::kSccr2, static_cast<uint8_t>(Register(reg::kSccr2) & ~kSbk));
  waitStart_ = chip_.Cycles();
  chip_.Regs().pc = kSyncLoop;
}

void Bootloader::Sync() {
  Registers& r = chip_.Regs();
  if (!(Register(reg::kScsr) & kRdrf)) {
    if (mcu_.sci.InputOver()) return chip_.RequestStop(StopReason::kEndOfInput);
    return WaitPass(kBitLoop);
  }
  // LDAA SCDR,X; BNE
  chip_.Spend(kBitLoop + 4);
  r.a = Register(reg::kScdr);
  chip_.Spend(3);
  if (r.a == 0x00) {
    // A break (or a $00): JMP $B600.
    chip_.Spend(kJmp);
    return Start(kEepromJump, Phase::kToEeprom);
  }
  // CMPA #$FF; BEQ
  chip_.Spend(2 + 3);
  if (r.a != 0xFF) {
    // BSET BAUD,X #$33: $A2 becomes $B3.
    chip_.Spend(7);
    SetRegister(reg::kBaud, static_cast<uint8_t>(Register(reg::kBaud) | kSwitchBits));
    baud_ = Register(reg::kBaud);
    if (chip_.Profile().hasIc4AndBprot) {
      // LDD #delay; STD TOC1,X
      chip_.Spend(3 + 5);
      r.SetD(kSlowDelay);
      SetRegister(reg::kToc1, static_cast<uint8_t>(kSlowDelay >> 8));
      SetRegister(reg::kToc1 + 1, static_cast<uint8_t>(kSlowDelay));
    }
  }
  // LDY #$0000
  chip_.Spend(4);
  r.y = 0x0000;
  phase_ = Phase::kLoading;
  StartByteWait();
}

void Bootloader::StartByteWait() {
  Registers& r = chip_.Regs();
  r.pc = kByteLoop;
  if (!chip_.Profile().hasIc4AndBprot) {
    waitStart_ = chip_.Cycles();
    lastPass_ = kForever;
    return;
  }
  // LDX TOC1: the delay constant (a count of 0 runs 65536 passes).
  chip_.Spend(5);
  const uint8_t hi = Register(reg::kToc1);
  r.x = static_cast<uint16_t>(hi << 8 | Register(reg::kToc1 + 1));
  delay_ = r.x ? r.x : 0x10000u;
  waitStart_ = chip_.Cycles();
  lastPass_ = waitStart_ + (delay_ - 1) * kDelayLoopCycles;
}

void Bootloader::WaitByte() {
  Registers& r = chip_.Regs();
  const bool counted = lastPass_ != kForever;
  const uint8_t status =
      counted ? mcu_.sci.ReadStatusWithTimeout(chip_.Clock()) : Register(reg::kScsr);
  if (!(status & kRdrf)) {
    if (!counted) {
      if (mcu_.sci.InputOver()) return chip_.RequestStop(StopReason::kEndOfInput);
      return WaitPass(kBitLoop);
    }
    const uint64_t now = chip_.Cycles();
    const uint64_t pass = (now - waitStart_) / kDelayLoopCycles;
    r.x = static_cast<uint16_t>(delay_ - pass - 1);
    if (now >= lastPass_) {
      // DEX reached 0: the line stayed idle, the load is over.
      chip_.Spend(kDelayLoopCycles + kJmp);
      lastPass_ = kForever;
      return Start(0x0000, Phase::kStarted);
    }
    return WaitPass(kDelayLoopCycles, lastPass_);
  }
  if (counted) {
    const uint64_t pass = (chip_.Cycles() - waitStart_) / kDelayLoopCycles;
    r.x = static_cast<uint16_t>(delay_ - pass);
    lastPass_ = kForever;
  }
  // Out of the loop; LDAA SCDR; STAA $00,Y
  chip_.Spend(kBitLoop + 4);
  r.a = Register(reg::kScdr);
  chip_.Spend(5);
  chip_.Write(r.y, r.a);
  chip_.Load(r.y, r.a);  // a loaded byte, as the debugger counts them
  waitStart_ = chip_.Cycles();
  r.pc = kEchoLoop;
}

void Bootloader::Echo() {
  Registers& r = chip_.Regs();
  if (!(Register(reg::kScsr) & kTdre)) return WaitPass(kBitLoop);
  // STAA SCDR; INY; CPY #end of RAM; BNE
  chip_.Spend(kBitLoop + 4);
  SetRegister(reg::kScdr, r.a);
  chip_.Spend(4 + 5 + 3);
  ++r.y;
  ++loaded_;
  if (r.y >= RamEnd()) {
    chip_.Spend(kJmp);
    return Start(0x0000, Phase::kStarted);
  }
  StartByteWait();
}

void Bootloader::Start(uint16_t at, Phase phase) {
  chip_.Regs().pc = at;
  phase_ = phase;
}

}  // namespace sim11
