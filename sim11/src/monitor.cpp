// The evaluation board monitor's start state, utility entries and
// pseudo-vectors.
//
// Each routine runs as a few steps, the PC of a step being the entry or one
// of the two addresses after it (or the entry of a routine it goes on
// with), and everything else it needs in the registers, so an interrupt
// between two steps returns into the routine where it was.
#include "sim11/monitor.h"

#include "hc11/instruction_set.h"
#include "sim11/register_block.h"

namespace sim11 {

namespace {

constexpr uint64_t kStepCycles = 10;
constexpr uint64_t kReturnCycles = 5;
constexpr uint8_t kTdre = 0x80, kRdrf = 0x20;
constexpr uint8_t kCr = 0x0D, kLf = 0x0A, kEot = 0x04;
constexpr uint8_t kJmp = 0x7E;

constexpr uint16_t kUpcase = 0xFFA0, kWchek = 0xFFA3, kDchek = 0xFFA6, kInit = 0xFFA9;
constexpr uint16_t kInput = 0xFFAC, kOutput = 0xFFAF, kOutlhlf = 0xFFB2, kOutrhlf = 0xFFB5;
constexpr uint16_t kOuta = 0xFFB8, kOut1byt = 0xFFBB, kOut1bsp = 0xFFBE, kOut2bsp = 0xFFC1;
constexpr uint16_t kOutcrlf = 0xFFC4, kOutstrg = 0xFFC7, kOutstrg0 = 0xFFCA;
constexpr uint16_t kInchar = 0xFFCD, kVecinit = 0xFFD0;

constexpr std::string_view kNames[] = {
    ".UPCASE", ".WCHEK",   ".DCHEK",   ".INIT",    ".INPUT",   ".OUTPUT",
    ".OUTLHLF", ".OUTRHLF", ".OUTA",   ".OUT1BYT", ".OUT1BSP", ".OUT2BSP",
    ".OUTCRLF", ".OUTSTRG", ".OUTSTRG0", ".INCHAR", ".VECINIT",
};

uint8_t Hex(unsigned nibble) {
  nibble &= 0x0F;
  return static_cast<uint8_t>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
}

}  // namespace

Monitor::Monitor(Mcu& mcu) : mcu_(mcu), chip_(mcu.chip) {}

void Monitor::Install() {
  auto defined = [&](uint16_t a) { return chip_.IsDefined(a); };
  entries_ = true;
  for (uint32_t a = kTableStart; a <= kTableEnd; ++a) entries_ = entries_ && !defined(static_cast<uint16_t>(a));
  for (uint32_t v = kFirstPseudoVectored; v <= kLastPseudoVectored; v += 2) {
    const uint16_t at = static_cast<uint16_t>(v);
    if (defined(at) || defined(static_cast<uint16_t>(at + 1))) continue;
    const uint16_t pv = PseudoVectorOf(at);
    chip_.Preset(at, static_cast<uint8_t>(pv >> 8));
    chip_.Preset(static_cast<uint16_t>(at + 1), static_cast<uint8_t>(pv));
  }
  FillPseudoVectors(true);
  mcu_.sci.Preset(kBaud, 0x00, 0x0C);
  mcu_.eeprom.Unprotect();
  const bool stopFree = !defined(kStopRoutine);
  if (entries_)
    chip_.SetFirmware(this, kTableStart, stopFree ? kStopRoutine : kTableEnd);
  else if (stopFree)
    chip_.SetFirmware(this, kStopRoutine, kStopRoutine);
  else
    chip_.SetFirmware(this, 0xFFFF, 0x0000);  // nothing of it left to run
}

void Monitor::FillPseudoVectors(bool onlyEmpty) {
  for (int i = 0; i < kPseudoVectorCount; ++i) {
    const uint16_t pv = static_cast<uint16_t>(kPseudoVectors + 3 * i);
    const uint8_t bytes[3] = {kJmp, kStopRoutine >> 8, kStopRoutine & 0xFF};
    if (onlyEmpty) {
      if (chip_.IsDefined(pv) || chip_.IsDefined(static_cast<uint16_t>(pv + 1)) ||
          chip_.IsDefined(static_cast<uint16_t>(pv + 2)))
        continue;
      for (int j = 0; j < 3; ++j) chip_.Preset(static_cast<uint16_t>(pv + j), bytes[j]);
    } else {
      for (int j = 0; j < 3; ++j) chip_.Write(static_cast<uint16_t>(pv + j), bytes[j]);
    }
  }
}

bool Monitor::Handles(uint16_t vector) const {
  const uint16_t target = chip_.Peek16(vector);
  if (target == kStopRoutine) return false;
  return !(chip_.Peek(target) == kJmp &&
           chip_.Peek16(static_cast<uint16_t>(target + 1)) == kStopRoutine);
}

std::string_view Monitor::NameAt(uint16_t pc) const {
  if (pc >= kTableStart && pc <= kTableEnd) return kNames[(pc - kTableStart) / 3];
  return "MONITOR";
}

uint8_t Monitor::Register(uint8_t offset) {
  return chip_.Read(static_cast<uint16_t>(chip_.RegisterBase() + offset));
}

bool Monitor::Send(uint8_t byte) {
  if (!(Register(reg::kScsr) & kTdre)) {
    chip_.WaitForChange(0);
    return false;
  }
  chip_.Write(static_cast<uint16_t>(chip_.RegisterBase() + reg::kScdr), byte);
  return true;
}

// The received character, or -1 with none.
int Monitor::Receive() {
  if (!(Register(reg::kScsr) & kRdrf)) return -1;
  return Register(reg::kScdr);
}

void Monitor::Return() {
  Registers& r = chip_.Regs();
  const uint8_t hi = chip_.Read(static_cast<uint16_t>(r.sp + 1));
  const uint8_t lo = chip_.Read(static_cast<uint16_t>(r.sp + 2));
  r.sp = static_cast<uint16_t>(r.sp + 2);
  r.pc = static_cast<uint16_t>(hi << 8 | lo);
  chip_.Spend(kReturnCycles);
}

void Monitor::Step(uint16_t pc) {
  chip_.Spend(kStepCycles);
  Registers& r = chip_.Regs();
  auto at = [&](uint16_t a) { return chip_.Read(a); };
  auto setZ = [&](bool z) {
    r.ccr = static_cast<uint8_t>(z ? r.ccr | hc11::kCcrZ : r.ccr & ~hc11::kCcrZ);
  };
  auto white = [](uint8_t c) { return c == ' ' || c == ',' || c == '\t'; };
  switch (pc) {
    case kUpcase:
      if (r.a >= 'a' && r.a <= 'z') r.a = static_cast<uint8_t>(r.a - 0x20);
      return Return();
    case kWchek:
      setZ(white(r.a));
      return Return();
    case kDchek:
      setZ(white(r.a) || r.a == kCr);
      return Return();
    case kInit: {
      const uint16_t base = chip_.RegisterBase();
      chip_.Write(static_cast<uint16_t>(base + reg::kBaud), kBaud);
      chip_.Write(static_cast<uint16_t>(base + reg::kSccr1), 0x00);
      chip_.Write(static_cast<uint16_t>(base + reg::kSccr2), 0x0C);
      return Return();
    }
    case kInput: {
      const int c = Receive();
      r.a = static_cast<uint8_t>(c < 0 ? 0 : c);
      return Return();
    }
    case kOutput:
    case kOuta:
      if (Send(r.a)) Return();
      return;
    case kOutlhlf:
      r.a = Hex(r.a >> 4);
      r.pc = kOuta;
      return;
    case kOutrhlf:
      r.a = Hex(r.a);
      r.pc = kOuta;
      return;
    case kOut1byt:
      if (Send(Hex(at(r.x) >> 4))) r.pc = kOut1byt + 1;
      return;
    case kOut1byt + 1:
      if (Send(Hex(at(r.x)))) {
        ++r.x;
        Return();
      }
      return;
    case kOut1bsp:
      if (Send(Hex(at(r.x) >> 4))) r.pc = kOut1bsp + 1;
      return;
    case kOut1bsp + 1:
      if (Send(Hex(at(r.x)))) {
        ++r.x;
        r.pc = kOut1bsp + 2;
      }
      return;
    case kOut1bsp + 2:
      if (Send(' ')) Return();
      return;
    case kOut2bsp:
      if (Send(Hex(at(r.x) >> 4))) r.pc = kOut2bsp + 1;
      return;
    case kOut2bsp + 1:
      // The first byte's low digit; the second byte as .OUT1BSP does it.
      if (Send(Hex(at(r.x)))) {
        ++r.x;
        r.pc = kOut1bsp;
      }
      return;
    case kOutcrlf:
      if (Send(kCr)) r.pc = kOutcrlf + 1;
      return;
    case kOutcrlf + 1:
      if (Send(kLf)) Return();
      return;
    case kOutstrg:
      if (Send(kCr)) r.pc = kOutstrg + 1;
      return;
    case kOutstrg + 1:
      if (Send(kLf)) r.pc = kOutstrg0;
      return;
    case kOutstrg0: {
      const uint8_t c = at(r.x);
      if (c == kEot) return Return();
      if (Send(c)) ++r.x;
      return;
    }
    case kInchar: {
      const int c = Receive();
      if (c > 0) {
        r.a = static_cast<uint8_t>(c);
        r.pc = kInchar + 1;
      } else if (c < 0) {
        if (mcu_.sci.InputOver())
          chip_.RequestStop(StopReason::kEndOfInput);
        else
          chip_.WaitForChange(0);
      }
      return;
    }
    case kInchar + 1:
      if (Send(r.a)) Return();  // the echo
      return;
    case kVecinit:
      FillPseudoVectors(false);
      return Return();
    default:
      // The stop routine (or the middle of an entry): back to the monitor.
      chip_.RequestStop(StopReason::kMonitorReturn);
      return;
  }
}

}  // namespace sim11
