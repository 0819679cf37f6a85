// The EEPROM's programming logic: PPROG (BYTE, ROW, ERASE, EELAT, EPGM),
// the CONFIG cell programmed the same way (taking effect at the next
// reset), and on the E series BPROT's block protection (bits cleared only in
// the first 64 cycles after reset). A write to the array with EELAT set
// latches its address and data; the change happens when EPGM turns off
// after the programming time (10 ms at 2 MHz and up, 20 ms below).
// Programming turns ones into zeros, erasing gives $FF.
#pragma once

#include <cstdint>

#include "sim11/chip.h"

namespace sim11 {

class Eeprom : public Peripheral, public EepromPort {
 public:
  Eeprom(Chip& chip, uint64_t eclockHz);

  // As a monitor leaves it: BPROT cleared (E series).
  void Unprotect() { bprot_ = 0; }

  void Reset(uint64_t cycle) override;
  uint8_t Read(uint8_t offset, uint64_t cycle) override;
  void Write(uint8_t offset, uint8_t value, uint64_t cycle) override;
  void Event(uint64_t) override {}
  void WriteEeprom(uint16_t address, uint8_t value, uint64_t cycle) override;

 private:
  bool Protected(uint16_t address) const;
  void Apply();

  Chip& chip_;
  bool bprot_present_;
  uint64_t programCycles_;  // E cycles EPGM must stay on for a change
  uint8_t pprog_ = 0;
  uint8_t bprot_ = 0x1F;
  bool latched_ = false;
  bool latchedConfig_ = false;
  uint16_t address_ = 0;
  uint8_t data_ = 0;
  uint64_t epgmSince_ = 0;
};

}  // namespace sim11
