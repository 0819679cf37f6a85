// The font generator's input parsers: well-formed unifont lines and PSF1
// fonts give their glyphs; malformed ones (short or odd bitmaps, bad hex,
// a font shorter than its glyph table says) are refused instead of being
// read past their end.
#include "font_sources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace veltrane::fonts {
namespace {

TEST(FontSourcesTest, UnifontLinesGiveTheirGlyphs) {
  std::string wide;
  for (int r = 0; r < 16; ++r) wide += "0100";
  const HexGlyphs g = ParseUnifont(
      "0041:0000000018242442427E424242420000\r\n"
      "4E2D:" +
      wide +
      "\n"
      "comment without a colon\n"
      "10000:0000000018242442427E424242420000\n");
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g.at(0x41).size(), 16u);
  EXPECT_EQ(g.at(0x41)[4], 0x18);
  EXPECT_EQ(g.at(0x4E2D).size(), 32u);
  EXPECT_EQ(Narrow(g.at(0x41))[4], 0x18);
  // Column 7 of 16 falls into the fourth pair: bit 0x10 of the narrow row.
  EXPECT_EQ(Narrow(g.at(0x4E2D))[0], 0x10);
  const auto cell = Cell16(g.at(0x41));
  EXPECT_EQ(cell[8], 0x01);  // 0x18 centred: 0x01, 0x80
  EXPECT_EQ(cell[9], 0x80);
}

TEST(FontSourcesTest, MalformedInputIsRefused) {
  const std::vector<std::string> unifont = {
      "0041:00",                                     // a glyph of one byte
      "0041:0000000018242442427E42424242000",        // an odd number of digits
      "0041:0000000018242442427E42424242000G",       // not hex
      ":0000000018242442427E424242420000",           // no code point
      "00G1:0000000018242442427E424242420000",       // a code point that is not hex
      "123456789:0000000018242442427E424242420000",  // too long a code point
  };
  for (const std::string& line : unifont)
    EXPECT_THROW(ParseUnifont(line), std::runtime_error) << line;

  std::vector<uint8_t> psf = {0x36, 0x04, 0x02, 16};
  psf.resize(4 + 100 * 16);  // 256 glyphs announced, 100 there
  EXPECT_THROW(ParsePsf1(psf), std::runtime_error);
  EXPECT_THROW(ParsePsf1({0x36, 0x04}), std::runtime_error);
  EXPECT_THROW(ParsePsf1({0x36, 0x04, 0x00, 8}), std::runtime_error);  // no Unicode table
}

TEST(FontSourcesTest, Psf1GlyphsTakeTheirFirstCodePoint) {
  std::vector<uint8_t> psf = {0x36, 0x04, 0x02, 1};
  for (int g = 0; g < 256; ++g) psf.push_back(static_cast<uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    // glyph g: code point 0x100 + g, then a sequence that is passed over
    for (uint8_t b : {static_cast<uint8_t>(g), uint8_t{0x01}, uint8_t{0xFE}, uint8_t{0xFF},
                      uint8_t{0x41}, uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xFF}})
      psf.push_back(b);
  }
  const Psf1Glyphs g = ParsePsf1(psf);
  EXPECT_EQ(g.size(), 256u);
  EXPECT_EQ(g.at(0x0105), std::vector<uint8_t>{5});
  EXPECT_EQ(g.count(0x41), 0u);
  // A table cut short leaves the later glyphs out, nothing read beyond.
  psf.resize(psf.size() - 8 * 200);
  EXPECT_EQ(ParsePsf1(psf).size(), 56u);
}

}  // namespace
}  // namespace veltrane::fonts
