#include "platform/pic_8259.h"

namespace veltrane::platform {

uint8_t Pic8259::In(uint16_t port) {
  if (port == kMaskPort) return mask_;
  return readInService_ ? inService_ : 0;  // requests are taken at once: none stays pending
}

void Pic8259::Out(uint16_t port, uint8_t value) {
  if (port == kMaskPort) {
    mask_ = value;
  } else if (value == kEoi) {
    EndOfInterrupt();
  } else if ((value & 0x18) == 0x08) {  // OCW3: which register a read of 20h gives
    if (value & 0x02) readInService_ = (value & 0x01) != 0;
  }
}

bool Pic8259::MayRaise(uint8_t irq) const {
  if (mask_ & (1u << irq)) return false;
  // Lines 0..irq in service hold this one back (0 has the highest priority).
  const uint8_t sameOrHigher = static_cast<uint8_t>((2u << irq) - 1);
  return (inService_ & sameOrHigher) == 0;
}

void Pic8259::EndOfInterrupt() {
  for (int i = 0; i < 8; ++i) {
    if (inService_ & (1u << i)) {
      inService_ = static_cast<uint8_t>(inService_ & ~(1u << i));
      return;
    }
  }
}

}  // namespace veltrane::platform
