// I/O port space: inportb/outportb reach device models mapped onto ports.
// The VGA's sequencer and graphics-controller ports, written dozens of
// times for every character of opaque text, go straight to the adapter's
// register slots; the map serves every other device.
#pragma once

#include <cstdint>
#include <map>

namespace veltrane::platform {

class Video;

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

class Ports {
 public:
  void Map(uint16_t first, uint16_t last, PortDevice* device);
  void Unmap(uint16_t first, uint16_t last);
  // The adapter whose ports (Video::OwnsPort) bypass the map.
  void AttachVideo(Video* video) { video_ = video; }
  // An unmapped port reads as 0xFF and ignores writes, as an empty ISA bus.
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

 private:
  std::map<uint16_t, PortDevice*> devices_;
  Video* video_ = nullptr;
};

}  // namespace veltrane::platform
