// EEPROM programming and erasing through PPROG, CONFIG, BPROT.
#include "sim11/eeprom.h"

#include "sim11/register_block.h"

namespace sim11 {

namespace {

// PPROG.
constexpr uint8_t kOdd = 0x80, kEven = 0x40, kByte = 0x10, kRow = 0x08, kErase = 0x04;
constexpr uint8_t kEelat = 0x02, kEpgm = 0x01;
// BPROT: BPRT0..3 guard $B600-$B61F, $B620-$B65F, $B660-$B6DF, $B6E0-$B7FF;
// PTCON guards CONFIG.
constexpr uint8_t kPtcon = 0x10;

}  // namespace

Eeprom::Eeprom(Chip& chip, uint64_t eclockHz)
    : chip_(chip),
      bprot_present_(chip.Profile().hasIc4AndBprot),
      programCycles_(eclockHz >= 2000000 ? eclockHz / 100 : eclockHz / 50) {
  chip.Attach(this);
  chip.Claim(reg::kPprog, this);
  chip.Claim(reg::kConfig, this);
  if (bprot_present_) chip.Claim(reg::kBprot, this);
  chip.SetEepromPort(this);
  Reset(chip.Clock());
}

void Eeprom::Reset(uint64_t) {
  pprog_ = 0;
  bprot_ = 0x1F;
  latched_ = latchedConfig_ = false;
}

bool Eeprom::Protected(uint16_t a) const {
  if (!bprot_present_) return false;
  const uint16_t off = static_cast<uint16_t>(a - chip_.Profile().eepromStart);
  const int block = off < 0x20 ? 0 : off < 0x60 ? 1 : off < 0xE0 ? 2 : 3;
  return bprot_ & (1u << block);
}

void Eeprom::Apply() {
  const ChipProfile& p = chip_.Profile();
  if (latchedConfig_) {
    if (bprot_present_ && (bprot_ & kPtcon)) return;
    const uint8_t cell = chip_.ConfigCell();
    chip_.SetConfigCell((pprog_ & kErase) ? 0xFF : static_cast<uint8_t>(cell & data_));
    return;
  }
  auto erase = [&](uint16_t a) {
    if (!Protected(a)) chip_.Load(a, 0xFF);
  };
  if (pprog_ & kErase) {
    if (pprog_ & kByte) {
      erase(address_);
    } else if (pprog_ & kRow) {
      const uint16_t row = static_cast<uint16_t>(address_ & ~0x0F);
      for (uint16_t i = 0; i < 16; ++i) erase(static_cast<uint16_t>(row + i));
    } else {
      for (uint32_t i = 0; i < p.eepromSize; ++i) erase(static_cast<uint16_t>(p.eepromStart + i));
    }
  } else if (!Protected(address_)) {
    chip_.Load(address_, static_cast<uint8_t>(chip_.Peek(address_) & data_));
  }
}

void Eeprom::WriteEeprom(uint16_t a, uint8_t v, uint64_t) {
  // Latched for programming; with EELAT clear the array takes no writes.
  if ((pprog_ & kEelat) && !(pprog_ & kEpgm)) {
    latched_ = true;
    latchedConfig_ = false;
    address_ = a;
    data_ = v;
  }
}

uint8_t Eeprom::Read(uint8_t offset, uint64_t) {
  switch (offset) {
    case reg::kPprog:
      return pprog_;
    case reg::kBprot:
      return bprot_;
    default:
      return chip_.Latch(reg::kConfig);
  }
}

void Eeprom::Write(uint8_t offset, uint8_t v, uint64_t c) {
  switch (offset) {
    case reg::kPprog: {
      // Bit 5 reads 0; ODD and EVEN are test bits of the special modes.
      uint8_t next = static_cast<uint8_t>(v & (chip_.SpecialMode() ? kOdd | kEven | 0x1F : 0x1F));
      if (pprog_ & kEpgm) {
        // With the programming voltage on only EPGM and EELAT may go off.
        next = static_cast<uint8_t>((pprog_ & ~(kEpgm | kEelat)) | (next & (kEpgm | kEelat)));
        if (!(next & kEelat)) next = static_cast<uint8_t>(next & ~kEpgm);
        if (!(next & kEpgm) && latched_ && c - epgmSince_ >= programCycles_) Apply();
      } else if ((next & kEpgm) && !(pprog_ & kEelat)) {
        // EPGM only once EELAT was set by an earlier write.
        next = static_cast<uint8_t>(next & ~kEpgm);
      }
      if ((next & kEpgm) && !(pprog_ & kEpgm)) epgmSince_ = c;
      if (!(next & kEelat)) latched_ = false;
      pprog_ = next;
      break;
    }
    case reg::kBprot: {
      // Bits go to 1 at any time, to 0 only in the first 64 cycles.
      uint8_t next = static_cast<uint8_t>(v & 0x1F);
      if (!chip_.SpecialMode() && !chip_.InProtectedWindow()) next |= bprot_;
      bprot_ = next;
      break;
    }
    default:  // CONFIG: programmed like an EEPROM byte
      if ((pprog_ & kEelat) && !(pprog_ & kEpgm)) {
        latched_ = true;
        latchedConfig_ = true;
        data_ = v;
      }
      break;
  }
}

}  // namespace sim11
