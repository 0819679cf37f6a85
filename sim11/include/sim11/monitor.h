// An evaluation board's monitor, as far as a user program meets it: the
// state it leaves the chip in before the program starts, its utility jump
// table at $FFA0..$FFD2 performed natively on the SCI, its pseudo-vectors
// in RAM, and the return to it (SWI, or an interrupt only the monitor's
// default handler takes).
//
// Start state: the SCI at BAUD $30 (9600 baud from an 8 MHz crystal) with
// TE and RE on; BPROT cleared; each interrupt vector $FFD6..$FFFC the
// program left empty pointing at its pseudo-vector (three bytes each from
// $00C4: SCI $00C4, SPI $00C7 ... clock monitor $00FD), and each
// pseudo-vector the program left empty holding JMP $FFD3, the monitor's
// stop routine. A program takes an interrupt by putting a JMP into the
// pseudo-vector (or loading the vector itself); an interrupt, trap or SWI
// that still reaches the stop routine ends the run.
//
// The entries, each ending in an RTS to the caller:
//   .UPCASE   $FFA0  A in a..z made upper case
//   .WCHEK    $FFA3  Z set when A is a space, a comma or a tab
//   .DCHEK    $FFA6  Z set when A is a space, a comma, a tab or CR
//   .INIT     $FFA9  the SCI set up again (BAUD $30, SCCR1 $00, SCCR2 $0C)
//   .INPUT    $FFAC  A = the received character, or 0 with none waiting
//   .OUTPUT   $FFAF  A sent (after TDRE)
//   .OUTLHLF  $FFB2  A's left nibble sent as a hex digit (A: the digit)
//   .OUTRHLF  $FFB5  A's right nibble sent as a hex digit (A: the digit)
//   .OUTA     $FFB8  A sent
//   .OUT1BYT  $FFBB  the byte at X sent as two hex digits, X + 1
//   .OUT1BSP  $FFBE  the same and a space, X + 1
//   .OUT2BSP  $FFC1  the two bytes at X as four hex digits and a space, X + 2
//   .OUTCRLF  $FFC4  CR LF sent
//   .OUTSTRG  $FFC7  CR LF, then the string at X up to $04 (X: the $04)
//   .OUTSTRG0 $FFCA  the string at X up to $04 (X: the $04)
//   .INCHAR   $FFCD  waits for a character (a NUL is none), A = it, echoed
//   .VECINIT  $FFD0  every pseudo-vector set to JMP $FFD3
// The other registers and the CCR bits not named stay as they were. Each
// step (a character sent or read, a check) takes 10 E cycles, the return 5
// more; waiting for TDRE or RDRF, time runs on to the SCI's next change.
// The entries are there only while the program loads nothing at
// $FFA0..$FFD2.
#pragma once

#include <cstdint>
#include <string_view>

#include "sim11/mcu.h"

namespace sim11 {

class Monitor : public Firmware {
 public:
  static constexpr uint16_t kTableStart = 0xFFA0;
  static constexpr uint16_t kTableEnd = 0xFFD2;
  static constexpr uint16_t kStopRoutine = 0xFFD3;
  static constexpr uint8_t kBaud = 0x30;

  explicit Monitor(Mcu& mcu);

  // After the program is loaded (and the chip reset): the start state.
  void Install();
  bool EntriesActive() const { return entries_; }

  void Step(uint16_t pc) override;
  std::string_view NameAt(uint16_t pc) const override;
  bool Handles(uint16_t vector) const override;

 private:
  bool Send(uint8_t byte);
  int Receive();
  void Return();
  void FillPseudoVectors(bool onlyEmpty);
  uint8_t Register(uint8_t offset);

  Mcu& mcu_;
  Chip& chip_;
  bool entries_ = false;
};

}  // namespace sim11
