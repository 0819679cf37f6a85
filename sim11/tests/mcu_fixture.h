// Test support: a whole microcontroller (the chip and its peripherals),
// code placed where a test wants it, and the CPU's view of the registers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sim11/mcu.h"
#include "sim11/register_block.h"

namespace sim11::test {

class McuFixture {
 public:
  explicit McuFixture(const ChipProfile& profile = ProfileE9(),
                      OperatingMode mode = OperatingMode::kExpanded, uint64_t eclock = 2000000)
      : mcu(profile, mode, eclock), chip(mcu.chip) {}

  void Put(uint16_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) chip.Load(at++, b);
  }
  void Put(uint16_t at, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) chip.Load(at++, b);
  }
  void Vector(uint16_t at, uint16_t target) {
    Put(at, {static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target)});
  }
  // Resets into code at `at`.
  void Start(uint16_t at) {
    chip.SetStart(at);
    chip.Reset();
  }
  // A program that only lets time pass (BRA *), from reset.
  void Idle() {
    Put(0x8000, {0x20, 0xFE});
    Start(0x8000);
  }
  uint16_t Peek16(uint16_t a) const { return chip.Peek16(a); }
  // A CPU read or write of a register now.
  uint8_t Reg(uint8_t offset) { return chip.Read(static_cast<uint16_t>(chip.RegisterBase() + offset)); }
  void SetReg(uint8_t offset, uint8_t v) {
    chip.Write(static_cast<uint16_t>(chip.RegisterBase() + offset), v);
  }

  Mcu mcu;
  Chip& chip;
};

}  // namespace sim11::test
