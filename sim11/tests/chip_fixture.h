// Test support: a chip in expanded mode with code placed where a test
// wants it, and one instruction run at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sim11/chip.h"

namespace sim11::test {

class ChipFixture {
 public:
  explicit ChipFixture(const ChipProfile& profile = ProfileE9(),
                       OperatingMode mode = OperatingMode::kExpanded)
      : chip(profile, mode) {}

  // Places bytes from `at`, as a loader would.
  void Put(uint16_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) chip.Load(at++, b);
  }
  void Put(uint16_t at, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) chip.Load(at++, b);
  }
  void Vector(uint16_t at, uint16_t target) {
    Put(at, {static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target)});
  }
  // Runs exactly one step (an instruction, or an interrupt entry and the
  // instruction after it): the cycles it took.
  uint64_t Step() {
    const uint64_t before = chip.Cycles();
    chip.Run(before + 1);
    return chip.Cycles() - before;
  }
  uint16_t Peek16(uint16_t a) const { return chip.Peek16(a); }

  Chip chip;
};

}  // namespace sim11::test
