#include "controls/message_icons.h"

#include <array>
#include <string_view>
#include <vector>

namespace veltrane::controls {

namespace {

// '.' light grey 7 (the dialog face, so the icon sits flush on it),
// 'B' light blue 9, 'W' white 15.
// clang-format off
constexpr std::array<std::string_view, kIconSize> kQuestionArt = {
    "................................",
    "...........BBBBBBBBBB...........",
    ".........BBBBBBBBBBBBBB.........",
    ".......BBBBBBBBBBBBBBBBBB.......",
    "......BBBBBBBBBBBBBBBBBBBB......",
    ".....BBBBBBBBBBBBBBBBBBBBBB.....",
    "....BBBBBBBBBBBBBBBBBBBBBBBB....",
    "...BBBBBBBBBBBWWWWWBBBBBBBBBB...",
    "...BBBBBBBBBWWWWWWWWWBBBBBBBB...",
    "..BBBBBBBBBWWWWBBBWWWWBBBBBBBB..",
    "..BBBBBBBBBWWWBBBBBWWWBBBBBBBB..",
    ".BBBBBBBBBBWWWBBBBBWWWBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBWWWBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBWWWWBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBWWWWBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBWWWWBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWWBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    "..BBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    "..BBBBBBBBBBBBBWWWBBBBBBBBBBBB..",
    "...BBBBBBBBBBBBWWWBBBBBBBBBBB...",
    "...BBBBBBBBBBBBWWWBBBBBBBBBBB...",
    "....BBBBBBBBBBBBBBBBBBBBBBBB....",
    ".....BBBBBBBBBBBBBBBBBBBBBB.....",
    "......BBBBBBBBBBBBBBBBBBBB......",
    ".......BBBBBBBBBBBBBBBBBB.......",
    ".........BBBBBBBBBBBBBB.........",
    "...........BBBBBBBBBB...........",
    "................................",
};

constexpr std::array<std::string_view, kIconSize> kInformationArt = {
    "................................",
    "...........BBBBBBBBBB...........",
    ".........BBBBBBBBBBBBBB.........",
    ".......BBBBBBBBBBBBBBBBBB.......",
    "......BBBBBBBBBBBBBBBBBBBB......",
    ".....BBBBBBBBBBBBBBBBBBBBBB.....",
    "....BBBBBBBBBBBBBBBBBBBBBBBB....",
    "...BBBBBBBBBBBBWWWBBBBBBBBBBB...",
    "...BBBBBBBBBBBBWWWBBBBBBBBBBB...",
    "..BBBBBBBBBBBBBWWWBBBBBBBBBBBB..",
    "..BBBBBBBBBBBBBBBBBBBBBBBBBBBB..",
    ".BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBWWWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBWWWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    ".BBBBBBBBBBBBBBWWWBBBBBBBBBBBBB.",
    "..BBBBBBBBBBBBBWWWBBBBBBBBBBBB..",
    "..BBBBBBBBBBBWWWWWWWBBBBBBBBBB..",
    "...BBBBBBBBBBWWWWWWWBBBBBBBBB...",
    "...BBBBBBBBBBBBBBBBBBBBBBBBBB...",
    "....BBBBBBBBBBBBBBBBBBBBBBBB....",
    ".....BBBBBBBBBBBBBBBBBBBBBB.....",
    "......BBBBBBBBBBBBBBBBBBBB......",
    ".......BBBBBBBBBBBBBBBBBB.......",
    ".........BBBBBBBBBBBBBB.........",
    "...........BBBBBBBBBB...........",
    "................................",
};
// clang-format on

int ArtColour(const std::array<std::string_view, kIconSize>& art, int x, int y) {
  switch (art[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
    case 'B':
      return 9;
    case 'W':
      return 15;
    default:
      return 7;
  }
}

// The kernel's block: width - 1 and height - 1 as little-endian words, a
// reserved word, then per row the four colour planes (plane 0 first), one
// bit a pixel, bit 7 leftmost.
std::vector<uint8_t> Encode(const std::array<std::string_view, kIconSize>& art) {
  constexpr int kRowBytes = kIconSize / 8;
  constexpr int kPlanes = 4;
  std::vector<uint8_t> block(6 + kIconSize * kPlanes * kRowBytes, 0);
  block[0] = kIconSize - 1;
  block[2] = kIconSize - 1;
  for (int y = 0; y < kIconSize; ++y) {
    uint8_t* row = block.data() + 6 + y * kPlanes * kRowBytes;
    for (int x = 0; x < kIconSize; ++x) {
      const int colour = ArtColour(art, x, y);
      for (int plane = 0; plane < kPlanes; ++plane)
        if (colour & (1 << plane))
          row[plane * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return block;
}

}  // namespace

const void* QuestionIcon() {
  static const std::vector<uint8_t> block = Encode(kQuestionArt);
  return block.data();
}

const void* InformationIcon() {
  static const std::vector<uint8_t> block = Encode(kInformationArt);
  return block.data();
}

int QuestionIconPixel(int x, int y) { return ArtColour(kQuestionArt, x, y); }
int InformationIconPixel(int x, int y) { return ArtColour(kInformationArt, x, y); }

}  // namespace veltrane::controls
