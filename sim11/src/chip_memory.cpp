// The chip's memory map: internal RAM, the register block, EEPROM and ROM
// where INIT and CONFIG put them, the bootstrap ROM while HPRIO has it,
// external memory or nothing elsewhere.
#include "sim11/chip.h"
#include "sim11/register_block.h"

namespace sim11 {

namespace {

// Register block offsets the chip itself answers while no peripheral
// claims them.
constexpr uint8_t kOption = reg::kOption;
constexpr uint8_t kHprio = reg::kHprio;
constexpr uint8_t kInit = reg::kInit;
constexpr uint8_t kTest1 = reg::kTest1;
constexpr uint8_t kConfig = reg::kConfig;

constexpr uint8_t kConfigRomOn = reg::kConfigRomon;
constexpr uint8_t kConfigEepromOn = reg::kConfigEeon;

// OPTION's IRQE, DLY and CR1:0 take one write in the first 64 cycles;
// ADPU, CSEL and CME any number at any time; bit 2 reads 0.
constexpr uint8_t kOptionOnce = reg::kOptionIrqe | reg::kOptionDly | reg::kOptionCr;
constexpr uint8_t kOptionFree = reg::kOptionAdpu | reg::kOptionCsel | reg::kOptionCme;

}  // namespace

Chip::Chip(const ChipProfile& profile, OperatingMode mode)
    : profile_(profile),
      mode_(mode),
      mem_(0x10000, 0),
      defined_(0x10000 / 8, 0),
      stopAt_(0x10000, 0),
      watched_(0x10000, 0) {
  // As on an evaluation board: COP off, EEPROM on, the ROM on in
  // single-chip (and bootstrap) mode only.
  const bool expanded = mode_ == OperatingMode::kExpanded;
  config_ = expanded ? 0x0D : 0x0F;
  // Erased EEPROM and an empty ROM read as $FF, the bootstrap ROM too until
  // its firmware presets what a program can read of it.
  for (uint32_t a = profile_.eepromStart; a < uint32_t{profile_.eepromStart} + profile_.eepromSize;
       ++a)
    mem_[a] = 0xFF;
  if (!expanded)
    for (uint32_t a = profile_.romStart; a < 0x10000; ++a) mem_[a] = 0xFF;
  if (mode_ == OperatingMode::kBootstrap)
    for (uint32_t a = kBootRomFirst; a <= kBootRomLast; ++a) mem_[a] = 0xFF;
  Reset();
}

Chip::~Chip() = default;

MemoryKind Chip::MemoryAt(uint16_t a) const {
  if (a >= ramBase_ && a - ramBase_ < profile_.ramSize) return MemoryKind::kRam;
  const uint8_t config = latch_[kConfig];
  if ((config & kConfigEepromOn) && a >= profile_.eepromStart &&
      a - profile_.eepromStart < profile_.eepromSize)
    return MemoryKind::kEeprom;
  if ((config & kConfigRomOn) && a >= profile_.romStart) return MemoryKind::kRom;
  if (a >= kBootRomFirst && a <= kBootRomLast && BootRomMapped()) return MemoryKind::kRom;
  return Expanded() ? MemoryKind::kExternal : MemoryKind::kNone;
}

bool Chip::Expanded() const {
  switch (mode_) {
    case OperatingMode::kExpanded:
      return true;
    case OperatingMode::kSingleChip:
      return false;
    case OperatingMode::kBootstrap:
      return latch_[kHprio] & reg::kHprioMda;
  }
  return false;
}

bool Chip::SpecialMode() const {
  return testMode_ || (mode_ == OperatingMode::kBootstrap && (latch_[kHprio] & reg::kHprioSmod));
}

bool Chip::BootRomMapped() const {
  constexpr uint8_t kBoth = reg::kHprioRboot | reg::kHprioSmod;
  return mode_ == OperatingMode::kBootstrap && (latch_[kHprio] & kBoth) == kBoth;
}

uint16_t Chip::VectorAddress(uint16_t vector) const {
  const bool special = mode_ == OperatingMode::kBootstrap && (latch_[kHprio] & reg::kHprioSmod);
  return special ? static_cast<uint16_t>(vector & 0xBFFF) : vector;
}

MemoryKind Chip::KindAt(uint16_t a) const {
  if (a >= regBase_ && a - regBase_ < profile_.registerSize) return MemoryKind::kRegisters;
  return MemoryAt(a);
}

void Chip::Remap() {
  const uint8_t init = latch_[kInit];
  ramBase_ = static_cast<uint16_t>((init >> 4) << 12);
  regBase_ = static_cast<uint16_t>((init & 0x0F) << 12);
  for (int page = 0; page < 256; ++page) {
    bool plainRead = true, plainWrite = true, watched = false;
    const MemoryKind first = KindAt(static_cast<uint16_t>(page << 8));
    for (int i = 0; i < 256; ++i) {
      const uint16_t a = static_cast<uint16_t>(page << 8 | i);
      const MemoryKind k = KindAt(a);
      if (k != first) plainRead = plainWrite = false;
      if (watching_ && watched_[a]) watched = true;
    }
    if (first == MemoryKind::kRegisters || first == MemoryKind::kNone)
      plainRead = plainWrite = false;
    if (first == MemoryKind::kRom || first == MemoryKind::kEeprom) plainWrite = false;
    // Writes into the vector page are remembered as defining the vectors;
    // in bootstrap mode those into the special modes' vectors and into the
    // RAM page of the boot ROM's pseudo-vectors ($00C4..$00FF) too.
    if (page == 0xFF) plainWrite = false;
    if (mode_ == OperatingMode::kBootstrap && (page == 0xBF || page == 0x00)) plainWrite = false;
    // Opcode fetches from the firmware's addresses are its steps.
    const bool firmware = firmware_ && firmwareFirst_ <= firmwareLast_ &&
                          firmwareFirst_ >> 8 <= page && page <= firmwareLast_ >> 8;
    fetchDirect_[page] = plainRead && !firmware;
    readDirect_[page] = plainRead && !watched;
    writeDirect_[page] = plainWrite && !watched;
  }
}

uint8_t Chip::FetchSlow(uint16_t a) {
  if (a >= regBase_ && a - regBase_ < profile_.registerSize)
    return ReadRegister(static_cast<uint8_t>(a - regBase_));
  return MemoryAt(a) == MemoryKind::kNone ? 0xFF : mem_[a];
}

uint8_t Chip::FetchOpcodeSlow() {
  const uint16_t a = r_.pc++;
  // The firmware of the bootstrap ROM runs only while the ROM is in the
  // map; with RBOOT or SMOD cleared its addresses read as the map has them.
  const bool romGone = mode_ == OperatingMode::kBootstrap && a >= kBootRomFirst &&
                       a <= kBootRomLast && !BootRomMapped();
  if (firmware_ && a >= firmwareFirst_ && a <= firmwareLast_ && !romGone) {
    // An unused opcode: its trap path hands the step to the firmware.
    firmwareStep_ = true;
    return 0x41;
  }
  return FetchSlow(a);
}

void Chip::SetFirmware(Firmware* firmware, uint16_t first, uint16_t last) {
  firmware_ = firmware;
  firmwareFirst_ = first;
  firmwareLast_ = last;
  Remap();
}

uint8_t Chip::ReadSlow(uint16_t a) {
  if (watching_ && watched_[a]) {
    watchHit_ = true;
    watchAddress_ = a;
    Rearm();
  }
  return FetchSlow(a);
}

void Chip::WriteSlow(uint16_t a, uint8_t v) {
  if (watching_ && watched_[a]) {
    watchHit_ = true;
    watchAddress_ = a;
    Rearm();
  }
  if (a >= regBase_ && a - regBase_ < profile_.registerSize)
    return WriteRegister(static_cast<uint8_t>(a - regBase_), v);
  switch (MemoryAt(a)) {
    case MemoryKind::kRam:
    case MemoryKind::kExternal:
      mem_[a] = v;
      Touch(a);
      break;
    case MemoryKind::kEeprom:
      if (eeprom_) eeprom_->WriteEeprom(a, v, Clock());
      break;
    default:
      break;
  }
}

uint8_t Chip::ReadRegister(uint8_t offset) {
  if (Peripheral* p = owner_[offset]) return p->Read(offset, Clock());
  return latch_[offset];
}

void Chip::WriteRegister(uint8_t offset, uint8_t v) {
  if (Peripheral* p = owner_[offset]) return p->Write(offset, v, Clock());
  switch (offset) {
    case kOption:
      if (SpecialMode() || (!optionWritten_ && InProtectedWindow())) {
        latch_[kOption] = static_cast<uint8_t>(v & (kOptionOnce | kOptionFree));
        optionWritten_ = true;
      } else {
        latch_[kOption] = static_cast<uint8_t>((latch_[kOption] & kOptionOnce) | (v & kOptionFree));
      }
      UpdateIrq();
      break;
    case kTest1:
      // The factory test bits (and DISR): written in a special mode only.
      if (SpecialMode()) latch_[kTest1] = v;
      break;
    case kInit:
      // Once, in the first 64 cycles after reset (at any time in a special
      // mode).
      if (SpecialMode() || (!initWritten_ && InProtectedWindow())) {
        latch_[kInit] = v;
        initWritten_ = true;
        Remap();
      }
      break;
    case kHprio: {
      // PSEL only while interrupts are masked. RBOOT, SMOD, MDA and IRV
      // follow the mode pins; in a special mode (SMOD set) RBOOT, MDA and
      // IRV take writes and SMOD may be written 0, never 1 again.
      const uint8_t was = latch_[kHprio];
      uint8_t next = was;
      if (r_.ccr & 0x10)
        next = static_cast<uint8_t>((next & ~reg::kHprioPsel) | (v & reg::kHprioPsel));
      if (mode_ == OperatingMode::kBootstrap && (was & reg::kHprioSmod)) {
        constexpr uint8_t kFree = reg::kHprioRboot | reg::kHprioMda | reg::kHprioIrv;
        next = static_cast<uint8_t>((next & ~(kFree | reg::kHprioSmod)) | (v & kFree) |
                                    (v & reg::kHprioSmod));
      }
      latch_[kHprio] = next;
      if ((next ^ was) & ~reg::kHprioPsel) Remap();
      break;
    }
    case kConfig:
      // An EEPROM cell: changed by programming only.
      break;
    default:
      latch_[offset] = v;
      break;
  }
}

bool Chip::Load(uint16_t a, uint8_t v) {
  // The bootstrap ROM is the maker's mask: nothing loads into it.
  if (a >= kBootRomFirst && a <= kBootRomLast && BootRomMapped()) return false;
  switch (KindAt(a)) {
    case MemoryKind::kNone:
    case MemoryKind::kRegisters:
      return false;
    default:
      mem_[a] = v;
      Touch(a);
      return true;
  }
}

void Chip::Preset(uint16_t a, uint8_t v) {
  if (KindAt(a) != MemoryKind::kRegisters) mem_[a] = v;
}

bool Chip::IsDefined(uint16_t a) const { return defined_[a >> 3] & (1u << (a & 7)); }

uint8_t Chip::Peek(uint16_t a) const {
  switch (KindAt(a)) {
    case MemoryKind::kRegisters:
      return latch_[a - regBase_];
    case MemoryKind::kNone:
      return 0xFF;
    default:
      return mem_[a];
  }
}

void Chip::AddWatch(uint16_t from, uint16_t to) {
  for (uint32_t a = from; a <= to; ++a) watched_[a] = 1;
  watching_ = true;
  Remap();
}

void Chip::ClearWatches() {
  std::fill(watched_.begin(), watched_.end(), 0);
  watching_ = false;
  Remap();
}

void Chip::AddStopAddress(uint16_t a) {
  if (!stopAt_[a]) ++stopAddresses_;
  stopAt_[a] = 1;
}

void Chip::ClearStopAddresses() {
  std::fill(stopAt_.begin(), stopAt_.end(), 0);
  stopAddresses_ = 0;
}

void Chip::Claim(uint8_t offset, Peripheral* p) { owner_[offset & 0x3F] = p; }

// The reset state of the registers the chip answers itself; a peripheral
// sets its own in its Reset.
void ResetLatches(std::array<uint8_t, 64>& latch, OperatingMode mode, uint8_t config) {
  latch.fill(0);
  latch[kOption] = 0x10;  // DLY
  latch[kInit] = 0x01;    // RAM at $0000, registers at $1000
  // PSEL = IRQ; MDA in expanded mode; RBOOT and SMOD in bootstrap mode,
  // where TEST1's DISR holds off the COP and clock monitor resets.
  switch (mode) {
    case OperatingMode::kExpanded:
      latch[kHprio] = reg::kHprioMda | 0x05;
      break;
    case OperatingMode::kSingleChip:
      latch[kHprio] = 0x05;
      break;
    case OperatingMode::kBootstrap:
      latch[kHprio] = reg::kHprioRboot | reg::kHprioSmod | 0x05;
      latch[kTest1] = reg::kTest1Disr;
      break;
  }
  // NOSEC NOCOP ROMON EEON from the EEPROM cell; the upper four bits read 0.
  latch[kConfig] = static_cast<uint8_t>(config & 0x0F);
}

}  // namespace sim11
