// Reference glyphs for the text tests, taken independently of the glyph
// store: two-byte characters straight from unifont's hex file (through the
// code point the GB2312 pair stands for), single bytes from the ROM font.
// Plus a picture of the expected screen to compare the framebuffer with.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gb2312_codec.h"
#include "platform/rom_fonts.h"
#include "platform/video.h"

namespace veltrane::screen::testing {

// A glyph 8 or 16 pixels wide; rows[r] bit 15 is the leftmost pixel.
struct RefGlyph {
  int width = 8;
  std::array<uint16_t, 16> rows{};
  bool Set(int r, int column) const { return rows[r] & (0x8000u >> column); }
};

inline const std::map<uint32_t, std::string>& Unifont() {
  static const std::map<uint32_t, std::string> glyphs = [] {
    std::map<uint32_t, std::string> m;
    std::ifstream in(UNIFONT_HEX);
    std::string line;
    while (std::getline(in, line)) {
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      m[static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] =
          line.substr(colon + 1);
    }
    return m;
  }();
  return glyphs;
}

// Decodes the code point at utf8[i] and moves i past it.
inline uint32_t NextCodePoint(std::string_view utf8, size_t& i) {
  const auto b = static_cast<uint8_t>(utf8[i]);
  const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Unifont's glyph of a code point; a 16-wide one (every Chinese character).
inline RefGlyph UnifontGlyph(uint32_t cp) {
  RefGlyph g;
  g.width = 16;
  auto it = Unifont().find(cp);
  EXPECT_TRUE(it != Unifont().end()) << "no unifont glyph for U+" << std::hex << cp;
  if (it == Unifont().end()) return g;
  EXPECT_EQ(it->second.size(), 64u) << "U+" << std::hex << cp << " is not 16 pixels wide";
  if (it->second.size() != 64) return g;
  for (int r = 0; r < 16; ++r)
    g.rows[r] = static_cast<uint16_t>(std::stoul(it->second.substr(4 * r, 4), nullptr, 16));
  return g;
}

// The code point a two-byte GB2312 character stands for.
inline uint32_t CodePointOfPair(uint8_t lead, uint8_t trail) {
  const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
  const auto utf8 = platform::Gb2312ToUtf8(pair);
  EXPECT_TRUE(utf8.has_value()) << "pair " << int{lead} << "," << int{trail} << " unassigned";
  if (!utf8 || utf8->empty()) return 0;
  size_t i = 0;
  return NextCodePoint(*utf8, i);
}

inline RefGlyph PairGlyph(uint8_t lead, uint8_t trail) {
  return UnifontGlyph(CodePointOfPair(lead, trail));
}

inline RefGlyph RomGlyphRef(uint8_t c) {
  RefGlyph g;
  for (int r = 0; r < 16; ++r)
    g.rows[r] = static_cast<uint16_t>(platform::kRomFont8x16[16 * c + r] << 8);
  return g;
}

// Unifont's 32 hzk16 bytes of a pair: row r is bytes 2r, 2r+1.
inline std::array<uint8_t, 32> PairBytes(uint8_t lead, uint8_t trail) {
  const RefGlyph g = PairGlyph(lead, trail);
  std::array<uint8_t, 32> bytes{};
  for (int r = 0; r < 16; ++r) {
    bytes[2 * r] = static_cast<uint8_t>(g.rows[r] >> 8);
    bytes[2 * r + 1] = static_cast<uint8_t>(g.rows[r]);
  }
  return bytes;
}

// The glyphs of a UTF-8 text in order: ASCII from the ROM font, anything
// else from unifont.
inline std::vector<RefGlyph> LayoutOf(std::string_view utf8) {
  std::vector<RefGlyph> out;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodePoint(utf8, i);
    out.push_back(cp < 0x80 ? RomGlyphRef(static_cast<uint8_t>(cp)) : UnifontGlyph(cp));
  }
  return out;
}

// The expected screen: starts as a copy of the framebuffer, is painted the
// way the text should come out, and is compared with the framebuffer whole,
// so a stray pixel anywhere shows.
class Picture {
 public:
  explicit Picture(const platform::Video& video) {
    using platform::Video;
    pixels_.resize(static_cast<size_t>(Video::kWidth) * Video::kHeight);
    for (int y = 0; y < Video::kHeight; ++y)
      for (int x = 0; x < Video::kWidth; ++x) pixels_[Index(x, y)] = video.Pixel(x, y);
  }

  void Put(int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < platform::Video::kWidth && y < platform::Video::kHeight)
      pixels_[Index(x, y)] = colour;
  }

  // Transparent: set bits in the colour, the rest left alone.
  void Stamp(int x, int y, const RefGlyph& g, uint8_t colour) {
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < g.width; ++c)
        if (g.Set(r, c)) Put(x + c, y + r, colour);
  }
  int StampText(int x, int y, const std::vector<RefGlyph>& glyphs, uint8_t colour) {
    for (const auto& g : glyphs) {
      Stamp(x, y, g, colour);
      x += g.width;
    }
    return x;
  }

  // Opaque: one 8 x 16 cell, columns `from`..from+7 of the glyph.
  void Cell(int column, int y, const RefGlyph& g, int from, uint8_t attribute) {
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 8; ++c)
        Put(8 * column + c, y + r,
            g.Set(r, from + c) ? attribute & 0x0F : static_cast<uint8_t>(attribute >> 4));
  }
  // Opaque glyphs one after the other from a column.
  void Cells(int column, int y, const std::vector<RefGlyph>& glyphs, uint8_t attribute) {
    for (const auto& g : glyphs)
      for (int from = 0; from < g.width; from += 8) Cell(column++, y, g, from, attribute);
  }

  // Empty when the framebuffer shows this picture; else the first few
  // differences.
  std::string Differences(const platform::Video& video) const {
    using platform::Video;
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < Video::kHeight; ++y)
      for (int x = 0; x < Video::kWidth; ++x)
        if (video.Pixel(x, y) != pixels_[Index(x, y)]) {
          if (count++ < 8)
            out << "(" << x << "," << y << ") is " << int{video.Pixel(x, y)} << ", expected "
                << int{pixels_[Index(x, y)]} << "; ";
        }
    if (count) out << count << " pixels differ";
    return out.str();
  }

 private:
  static size_t Index(int x, int y) {
    return static_cast<size_t>(y) * platform::Video::kWidth + static_cast<size_t>(x);
  }
  std::vector<uint8_t> pixels_;
};

}  // namespace veltrane::screen::testing
