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
//
// Its steps take the E cycles of the instructions the ROM runs for them:
//   - the set-up: LDS, LDX #$1000, BSET SPCR (DWOM), BAUD $A2, SCCR2 $0C,
//     on an E9 the intercharacter delay into TOC1 (LDD, STD), then BSET
//     SCCR2 (SBK): 32 cycles on an A8, 40 on an E9. SBK stays set until the
//     break is on the line (a BRSET loop of 7 cycles a pass; with TxD tied
//     to RxD the break comes back as the $00 that jumps to EEPROM), then
//     BCLR clears it: one break character goes out after the preamble;
//   - the first character: a BRCLR loop on RDRF, 7 cycles a pass, with no
//     time limit; then LDAA SCDR, BNE, CMPA #$FF, BEQ (a JMP to $B600 for a
//     $00), the switch (BSET BAUD $33, on an E9 the 1200-baud delay into
//     TOC1) and LDY #$0000;
//   - each byte: on an A8 the 7-cycle BRCLR loop; on an E9 LDX TOC1 (5)
//     and the 19-cycle loop on RDRF counting X down from the delay
//     constant: 539 passes (10,241 cycles, four characters of 10,240 at
//     7812 baud) or, after the switch, 3504 passes (66,576 cycles, four
//     characters of 66,560 at 1200 baud); RDRF is looked at once a pass,
//     and a byte whose RDRF sets after the last pass's look is not taken.
//     Then BRSET out of the loop (7), LDAA SCDR (4), STAA $00,Y (5), a
//     BRCLR loop on TDRE (7 a pass), STAA SCDR (4), INY (4), CPY (5), BNE
//     (3); the jump to $0000 is a JMP (3).
// At the jump Y holds the address after the last byte stored (on an E9 X
// the delay count left: 0 after the idle end), SP the top of RAM, A the
// last character read; the I and X bits stay set from reset.
// After a chip reset the step at $BF40 starts the loader again; a COP or
// clock monitor reset goes through its pseudo-vector (TEST1's DISR, set
// by reset in this mode, holds those resets off until the program clears
// it).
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
  // BAUD: E/16/4/4 (7812.5 baud at 2 MHz), TCLR set as the ROM writes it;
  // after the switch E/16/13/8 (1201.9 baud at 2 MHz).
  static constexpr uint8_t kFastBaud = 0xA2;
  static constexpr uint8_t kSlowBaud = 0xB3;
  // An E9's intercharacter delay: passes of its 19-cycle wait loop, the
  // constant the ROM keeps in TOC1.
  static constexpr uint16_t kFastDelay = 539;
  static constexpr uint16_t kSlowDelay = 3504;
  static constexpr uint64_t kDelayLoopCycles = 19;

  enum class Phase : uint8_t {
    kSync,      // waiting for the first character
    kLoading,   // storing and echoing bytes
    kStarted,   // jumped to $0000
    kToEeprom,  // a break came first: jumped to EEPROM
  };

  // The part must have been made in OperatingMode::kBootstrap.
  explicit Bootloader(Mcu& mcu);

  // After the chip's reset (and after every later one): the loader runs
  // from $BF40. It takes the fetches from $BF40..$BFFF, presets the boot
  // ROM's vectors and resets the part into it.
  void Install();

  Phase State() const { return phase_; }
  // Bytes stored in RAM by this run of the loader.
  uint16_t Loaded() const { return loaded_; }
  // The SCI's BAUD value the loader runs at (after the first character).
  uint8_t Baud() const { return baud_; }
  // The cycle at which an E9's loader, waiting for the next byte, gives up
  // and jumps to $0000 (kForever at any other time).
  uint64_t EndsAt() const;

  void Step(uint16_t pc) override;
  std::string_view NameAt(uint16_t pc) const override;
  bool Handles(uint16_t vector) const override;

 private:
  void SetUp();
  void SendBreak();
  void Sync();
  void StartByteWait();
  void WaitByte();
  void Echo();
  void Start(uint16_t at, Phase phase);
  void WaitPass(uint64_t period, uint64_t until = kForever);
  uint8_t Register(uint8_t offset);
  void SetRegister(uint8_t offset, uint8_t value);
  uint16_t RamEnd() const;

  Mcu& mcu_;
  Chip& chip_;
  Phase phase_ = Phase::kSync;
  uint16_t loaded_ = 0;
  uint8_t baud_ = 0;
  uint64_t waitStart_ = 0;        // the cycle of the first pass of the loop now waiting
  uint64_t lastPass_ = kForever;  // an E9's byte wait: the cycle of its last look
  uint32_t delay_ = 0;            // its passes
};

}  // namespace sim11
