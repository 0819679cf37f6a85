// The framebuffer as a test compares it: a copy of every pixel, and a
// pattern that makes anything put back one pixel off show.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video.h"

namespace veltrane::test_support {

inline std::vector<uint8_t> Snapshot(const platform::Video& video) {
  std::vector<uint8_t> s;
  for (int y = 0; y < platform::Video::kHeight; ++y)
    s.insert(s.end(), video.Row(y), video.Row(y) + platform::Video::kWidth);
  return s;
}

// Every pixel a different colour from its neighbours.
inline void PaintPattern(platform::Video& video) {
  for (int y = 0; y < platform::Video::kHeight; ++y)
    for (int x = 0; x < platform::Video::kWidth; ++x)
      video.PutPixel(x, y, static_cast<uint8_t>((x * 7 + y * 5) % 16));
}

}  // namespace veltrane::test_support
