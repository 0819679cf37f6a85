// The A/D converter and port E: a write to ADCTL starts four conversions
// of 32 E cycles each into ADR1..ADR4 (one channel four times, or a group
// of four with MULT; again and again with SCAN), CCF set after the fourth;
// the channel inputs are voltages set from outside, and PORTE reads them
// as digital levels. Nothing runs per cycle: a result is the input's
// voltage at the end of its conversion, worked out when it is read.
#pragma once

#include <array>
#include <cstdint>

#include "sim11/chip.h"

namespace sim11 {

class Adc : public Peripheral {
 public:
  explicit Adc(Chip& chip);

  // The voltage on channel `channel` (PE0..PE7) from clock `clock` on.
  void SetVoltage(int channel, double volts, uint64_t clock);
  // VRL and VRH (0 V and 5 V unless set).
  void SetReferences(double low, double high);
  // The result a conversion of `channel` gives now (channels 12..14:
  // VRH, VRL and VRH/2; the reserved ones $00).
  uint8_t Convert(int channel) const;

  void Reset(uint64_t cycle) override;
  uint8_t Read(uint8_t offset, uint64_t cycle) override;
  void Write(uint8_t offset, uint8_t value, uint64_t cycle) override;
  void Event(uint64_t) override {}

 private:
  void Advance(uint64_t c);
  int ChannelOf(uint64_t conversion) const;

  Chip& chip_;
  std::array<double, 8> volts_{};
  double vrl_ = 0.0, vrh_ = 5.0;
  uint8_t adctl_ = 0;  // SCAN MULT CD CC CB CA
  bool running_ = false;
  uint64_t start_ = 0;
  uint64_t done_ = 0;  // conversions completed and stored
  std::array<uint8_t, 4> adr_{};
};

}  // namespace sim11
