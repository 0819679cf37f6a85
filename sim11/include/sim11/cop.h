// The COP watchdog: on while CONFIG's NOCOP is clear (as latched at reset),
// it resets the chip through $FFFA unless $55 then $AA reach COPRST within
// its timeout, E / 2^15 times 1, 4, 16 or 64 as OPTION's CR1:0 say. While
// TEST1's DISR is set (bootstrap mode's reset state) a timeout resets
// nothing.
#pragma once

#include <cstdint>

#include "sim11/chip.h"

namespace sim11 {

class Cop : public Peripheral {
 public:
  explicit Cop(Chip& chip);

  bool Enabled() const { return enabled_; }
  // E cycles from a service to the reset, with OPTION's rate now.
  uint64_t Timeout() const;
  // The clock at which the COP resets the chip unless served (kForever:
  // off).
  uint64_t Deadline() const { return enabled_ ? lastService_ + Timeout() : kForever; }

  void Reset(uint64_t cycle) override;
  uint8_t Read(uint8_t offset, uint64_t cycle) override;
  void Write(uint8_t offset, uint8_t value, uint64_t cycle) override;
  void Event(uint64_t cycle) override;

 private:
  void Reschedule(uint64_t c);

  Chip& chip_;
  bool enabled_ = false;
  bool armed_ = false;  // $55 written
  uint64_t lastService_ = 0;
  uint64_t resetClock_ = 0;
};

}  // namespace sim11
