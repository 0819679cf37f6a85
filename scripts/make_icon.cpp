// Build-time generator of Veltrane's desktop icon: a 48 x 48 PNG drawn in
// the program's own 16 colours — a window with its title bar over the
// editor's blue, and on it a chip with a prompt.
// Usage: make_icon OUT.png
#include <png.h>

#include <cstdint>
#include <iostream>
#include <vector>

namespace {

constexpr int kSize = 48;

struct Icon {
  std::vector<uint8_t> rgba = std::vector<uint8_t>(kSize * kSize * 4, 0);  // transparent
  void Fill(int x1, int y1, int x2, int y2, uint32_t rgb) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        uint8_t* p = &rgba[(y * kSize + x) * 4];
        p[0] = static_cast<uint8_t>(rgb >> 16);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb);
        p[3] = 0xFF;
      }
    }
  }
};

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kDarkGrey = 0x555555,
                   kLightGrey = 0xAAAAAA, kLightBlue = 0x5555FF, kLightGreen = 0x55FF55,
                   kWhite = 0xFFFFFF;

Icon Draw() {
  Icon icon;
  // The window: lit top and left edges, shadowed bottom and right ones.
  icon.Fill(2, 3, 45, 44, kLightGrey);
  icon.Fill(2, 3, 45, 3, kWhite);
  icon.Fill(2, 3, 2, 44, kWhite);
  icon.Fill(2, 44, 45, 44, kDarkGrey);
  icon.Fill(45, 3, 45, 44, kDarkGrey);
  // Title bar with its close box, then the text area.
  icon.Fill(4, 5, 43, 10, kBlue);
  icon.Fill(5, 6, 9, 9, kLightGrey);
  icon.Fill(6, 7, 8, 8, kBlack);
  icon.Fill(4, 12, 43, 42, kLightBlue);
  // The chip and its pins.
  for (int x = 12; x <= 32; x += 5) {
    icon.Fill(x, 17, x + 2, 19, kLightGrey);
    icon.Fill(x, 36, x + 2, 38, kLightGrey);
  }
  icon.Fill(10, 20, 37, 35, kBlack);
  icon.Fill(12, 22, 13, 23, kDarkGrey);  // pin 1 mark
  // A prompt: ">" and a cursor.
  for (int i = 0; i < 4; ++i) {
    icon.Fill(16 + i, 24 + i, 17 + i, 24 + i, kLightGreen);
    icon.Fill(16 + i, 31 - i, 17 + i, 31 - i, kLightGreen);
  }
  icon.Fill(23, 30, 28, 31, kLightGreen);
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon OUT.png\n";
    return 2;
  }
  Icon icon = Draw();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = kSize;
  png.height = kSize;
  png.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&png, argv[1], 0, icon.rgba.data(), kSize * 4, nullptr);
  png_image_free(&png);
  if (!ok) {
    std::cerr << "make_icon: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
