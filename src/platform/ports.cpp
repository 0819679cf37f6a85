#include "platform/ports.h"

#include "platform/video.h"

namespace veltrane::platform {

void Ports::Map(uint16_t first, uint16_t last, PortDevice* device) {
  for (uint32_t p = first; p <= last; ++p) devices_[static_cast<uint16_t>(p)] = device;
}

void Ports::Unmap(uint16_t first, uint16_t last) {
  for (uint32_t p = first; p <= last; ++p) devices_.erase(static_cast<uint16_t>(p));
}

uint8_t Ports::In(uint16_t port) {
  if (video_ != nullptr && Video::OwnsPort(port)) return video_->PortIn(port);
  auto it = devices_.find(port);
  return it == devices_.end() ? 0xFF : it->second->In(port);
}

void Ports::Out(uint16_t port, uint8_t value) {
  if (video_ != nullptr && Video::OwnsPort(port)) {
    video_->PortOut(port, value);
    return;
  }
  auto it = devices_.find(port);
  if (it != devices_.end()) it->second->Out(port, value);
}

}  // namespace veltrane::platform
