// What a 68HC11 part has where: internal RAM, the register block, EEPROM
// and ROM, and whether the chip runs expanded (every address it does not
// decode reaches external memory) or single-chip.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim11 {

struct ChipProfile {
  std::string_view name;  // "E9", "A8"
  uint16_t ramSize;       // at $0000 (INIT moves it)
  uint16_t registerSize;  // at $1000 (INIT moves it)
  uint16_t eepromStart, eepromSize;
  uint16_t romStart;      // ROM runs to $FFFF
  // The E series' additions: input capture 4 on PA3 (PACTL's DDRA3 and
  // I4/O5, TCTL2's EDG4) and BPROT's EEPROM block protection.
  bool hasIc4AndBprot;
};

// MC68HC11E9: 512 bytes of RAM, 64 registers, 512 bytes of EEPROM at
// $B600, 12 KB of ROM at $D000.
const ChipProfile& ProfileE9();
// MC68HC11A8: 256 bytes of RAM, 64 registers, 512 bytes of EEPROM at
// $B600, 8 KB of ROM at $E000.
const ChipProfile& ProfileA8();
// "e9" or "a8" (any case); nullptr for another name.
const ChipProfile* FindProfile(std::string_view name);

enum class OperatingMode : uint8_t {
  kExpanded,    // external RAM wherever the chip decodes nothing; ROM off
  kSingleChip,  // unmapped reads give $FF, writes go nowhere; ROM on
  // Special bootstrap: the single-chip map with the bootstrap ROM at
  // $BF40..$BFFF and the vectors taken from it (bootloader.h); the
  // time-protected bits stay writable while SMOD is set.
  kBootstrap,
};

}  // namespace sim11
