// The two 32 x 32 message-box icons as kernel image blocks, ready for
// kernel::PutImage. They are drawn here as pixel art and encoded once, on
// first use, into the kernel's block layout.
#pragma once

#include <cstdint>

namespace veltrane::controls {

constexpr int kIconSize = 32;

// Light blue disc with a white question mark, light grey outside.
const void* QuestionIcon();
// Light blue disc with a white letter i, light grey outside.
const void* InformationIcon();

// The colour of a pixel of the pixel art behind the icons (0..31 each).
int QuestionIconPixel(int x, int y);
int InformationIconPixel(int x, int y);

}  // namespace veltrane::controls
