#include "platform/video.h"

#include <algorithm>

namespace veltrane::platform {

Video::Video() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0) {}

const std::array<uint32_t, 16>& Video::Palette() {
  static const std::array<uint32_t, 16> palette = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return palette;
}

uint8_t Video::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return pixels_[static_cast<size_t>(y) * kWidth + x];
}

void Video::PutPixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  pixels_[static_cast<size_t>(y) * kWidth + x] = colour & 0x0F;
  ++generation_;
}

void Video::Clear(uint8_t colour) {
  std::fill(pixels_.begin(), pixels_.end(), static_cast<uint8_t>(colour & 0x0F));
  ++generation_;
}

void Video::WritePlanes(uint32_t offset, uint8_t value) {
  if (offset >= static_cast<uint32_t>(kBytesPerRow * kHeight)) return;
  // Opaque text writes 64 of these per cell, so no per-plane loop: the
  // selected planes' bits are cleared and set for all 8 pixels at once.
  const uint8_t keep = static_cast<uint8_t>(~mapMask_ & 0x0F);
  uint8_t* p = &pixels_[static_cast<size_t>(offset) * 8];
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t set = (value & (0x80 >> bit)) ? mapMask_ : 0;
    p[bit] = static_cast<uint8_t>((p[bit] & keep) | set);
  }
  ++generation_;
}

uint8_t Video::ReadPlane(uint32_t offset, int plane) const {
  if (offset >= static_cast<uint32_t>(kBytesPerRow * kHeight)) return 0;
  const uint8_t* p = &pixels_[static_cast<size_t>(offset) * 8];
  uint8_t v = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (p[bit] & (1 << plane)) v |= static_cast<uint8_t>(0x80 >> bit);
  return v;
}

void Video::SetGraphics(bool on) {
  graphics_ = on;
  ++generation_;
}

}  // namespace veltrane::platform
