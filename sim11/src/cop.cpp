// The COP watchdog's timeout, its service sequence and its reset.
#include "sim11/cop.h"

#include <algorithm>

#include "sim11/register_block.h"

namespace sim11 {

Cop::Cop(Chip& chip) : chip_(chip) {
  chip.Attach(this);
  chip.Claim(reg::kCoprst, this);
  Reset(chip.Clock());
}

uint64_t Cop::Timeout() const {
  return uint64_t{1} << (15 + 2 * (chip_.Latch(reg::kOption) & reg::kOptionCr));
}

void Cop::Reset(uint64_t c) {
  enabled_ = !(chip_.Latch(reg::kConfig) & reg::kConfigNocop);
  armed_ = false;
  lastService_ = c;
  resetClock_ = c;
  Reschedule(c);
}

void Cop::Reschedule(uint64_t c) {
  if (!enabled_) return chip_.Schedule(this, kForever);
  uint64_t at = Deadline();
  // OPTION's rate may still change in the first 64 cycles: look again then.
  if (c < resetClock_ + kProtectedCycles) at = std::min(at, resetClock_ + kProtectedCycles);
  chip_.Schedule(this, at);
}

void Cop::Event(uint64_t c) {
  if (!enabled_) return;
  if (c < Deadline()) return Reschedule(c);
  if (chip_.Latch(reg::kTest1) & reg::kTest1Disr) {
    // TEST1's DISR (set by reset in bootstrap mode) holds the reset off: the
    // watchdog times the next period.
    lastService_ = Deadline();
    return Reschedule(c);
  }
  chip_.ResetThrough(kVectorCop);
}

uint8_t Cop::Read(uint8_t, uint64_t) { return 0; }

void Cop::Write(uint8_t, uint8_t v, uint64_t c) {
  if (v == 0x55) {
    armed_ = true;
  } else if (v == 0xAA && armed_) {
    armed_ = false;
    lastService_ = c;
    Reschedule(c);
  }
}

}  // namespace sim11
