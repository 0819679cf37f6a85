// Fonts in ROM: the VGA BIOS 8 x 16 character font (interrupt 10h,
// AX = 1130h, BH = 06h) and the graphics kernel's linked-in 8 x 8 font.
// Both are CP437, one byte a row, bit 7 the leftmost pixel; generated at
// build time.
#pragma once

#include <cstdint>

namespace veltrane::platform {
extern const uint8_t kRomFont8x16[256 * 16];
extern const uint8_t kKernelFont8x8[256 * 8];
}  // namespace veltrane::platform
