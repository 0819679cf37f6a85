// The master 8259 interrupt controller at 20h (command) and 21h (mask):
// the mask register, the in-service bits and the non-specific end of
// interrupt. An interrupt request goes to the processor only when its line
// is unmasked and no request of the same or higher priority is in service.
#pragma once

#include <cstdint>

#include "platform/ports.h"

namespace veltrane::platform {

class Pic8259 final : public PortDevice {
 public:
  static constexpr uint16_t kCommandPort = 0x20;
  static constexpr uint16_t kMaskPort = 0x21;
  static constexpr uint8_t kEoi = 0x20;
  static constexpr uint8_t kFirstVector = 0x08;  // IRQ n raises vector 8 + n
  // As the BIOS leaves it: timer, keyboard and cascade on, the rest off.
  static constexpr uint8_t kBootMask = 0xB8;

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  uint8_t Mask() const { return mask_; }
  uint8_t InService() const { return inService_; }
  // The line may interrupt now.
  bool MayRaise(uint8_t irq) const;
  // The processor takes the interrupt: the line is in service until an EOI.
  void Acknowledge(uint8_t irq) { inService_ |= static_cast<uint8_t>(1u << irq); }
  // A non-specific EOI: the highest-priority line in service ends.
  void EndOfInterrupt();

 private:
  uint8_t mask_ = kBootMask;
  uint8_t inService_ = 0;
  bool readInService_ = false;  // OCW3 chose the in-service register
};

}  // namespace veltrane::platform
