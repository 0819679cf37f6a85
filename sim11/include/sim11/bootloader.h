// The bootstrap ROM of a part reset in special bootstrap mode
// ($BF40..$BFFF), performed natively on the SCI as the chip's own serial
// loader works:
//   - the SCI at E/256 (7812.5 baud from an 8 MHz crystal), TE and RE on,
//     port D wired-OR, and a break sent;
//   - the first character picks what follows: a break ($00) jumps to the
//     start of EEPROM ($B600); $FF keeps the rate; anything else (an $FF
//     sent at 1200 baud arrives as $E0 or $C0) switches to E/16/13/8
//     (1200 baud from an 8 MHz crystal) for the rest; it is not echoed;
//   - each byte after it is stored from $0000 up and echoed; an A8 takes
//     exactly its 256 bytes of RAM, an E9 up to its 512 and ends early when
//     the line stays idle four character times after the last byte (after
//     the $FF alone: no byte loaded);
//   - then it jumps to $0000.
// The part's vectors are the boot ROM's ($BFC0..$BFFF): reset to $BF40,
// every other one into its pseudo-vector in RAM (three bytes each from
// $00C4, as an evaluation board's monitor has them).
#pragma once

#include <cstdint>
#include <string_view>

#include "sim11/mcu.h"

namespace sim11 {

class Bootloader : public Firmware {
 public:
  static constexpr uint16_t kRomStart = 0xBF40;
  static constexpr uint16_t kRomEnd = 0xBFFF;
  static constexpr uint16_t kEepromJump = 0xB600;

  enum class Phase : uint8_t {
    kSync,      // waiting for the first character
    kLoading,   // storing and echoing bytes
    kStarted,   // jumped to $0000
    kToEeprom,  // a break came first: jumped to EEPROM
  };

  // The part must have been made in OperatingMode::kBootstrap.
  explicit Bootloader(Mcu& mcu);

  // After the chip's reset (and after every later one): the loader runs
  // from $BF40.
  void Install();

  Phase State() const { return phase_; }
  // Bytes stored in RAM by this run of the loader.
  uint16_t Loaded() const { return loaded_; }
  // The SCI's BAUD value the loader runs at (after the first character).
  uint8_t Baud() const { return baud_; }

  void Step(uint16_t pc) override;
  std::string_view NameAt(uint16_t pc) const override;
  bool Handles(uint16_t vector) const override;

 private:
  Mcu& mcu_;
  Chip& chip_;
  Phase phase_ = Phase::kSync;
  uint16_t loaded_ = 0;
  uint8_t baud_ = 0;
};

}  // namespace sim11
