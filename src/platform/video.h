// The VGA adapter in 640 x 480 x 16 colours: a framebuffer of colour numbers
// 0..15, the four-plane view of it that opaque text writes through, and the
// sequencer map-mask register that selects the planes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltrane::platform {

class Video {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kBytesPerRow = kWidth / 8;  // one plane byte covers 8 pixels

  Video();

  // Default EGA/VGA palette as 0xRRGGBB.
  static const std::array<uint32_t, 16>& Palette();

  uint8_t Pixel(int x, int y) const;
  // Pixels outside the screen are ignored, as the adapter would.
  void PutPixel(int x, int y, uint8_t colour);
  const uint8_t* Row(int y) const { return &pixels_[static_cast<size_t>(y) * kWidth]; }
  void Clear(uint8_t colour = 0);

  // Planar access at A000:offset (offset = 80 * y + byte column). A write sets
  // the 8 pixels of that byte in every plane the map mask selects.
  void SetMapMask(uint8_t mask) { mapMask_ = mask & 0x0F; }
  uint8_t MapMask() const { return mapMask_; }
  void WritePlanes(uint32_t offset, uint8_t value);
  uint8_t ReadPlane(uint32_t offset, int plane) const;

  // Graphics or text mode; the host window shows graphics only.
  bool Graphics() const { return graphics_; }
  void SetGraphics(bool on);

  // Bumped by every change, so a host presents only changed frames.
  uint64_t Generation() const { return generation_; }

 private:
  std::vector<uint8_t> pixels_;
  uint8_t mapMask_ = 0x0F;
  bool graphics_ = false;
  uint64_t generation_ = 0;
};

}  // namespace veltrane::platform
