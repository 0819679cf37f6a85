/*
 * Text is drawn on an emulated VGA screen and compared, pixel by pixel, with a picture composed
 * independently from reference glyphs. The fixture loads the font and fills the screen with a
 * known colour; a derived fixture also starts the graphics kernel. Opaque output works in 8-pixel
 * columns and paints both colours of an attribute, while transparent output starts at any pixel
 * and paints only the set bits. Both families are run over the same table of byte strings, because
 * they have to split bytes into glyphs alike. In most tests the expected picture is taken from the
 * screen before the call under test.
 */
#include "screen/text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_reference.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"
#include "screen/xms.h"

namespace veltrane::screen {
namespace {

using platform::Gb;
using testing::LayoutOf;
using testing::PairGlyph;
using testing::Picture;
using testing::RefGlyph;
using testing::RomGlyphRef;

platform::MachineConfig Config() {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  cfg.dos.homeDir = VELTRANE_BUILD_DIR;
  cfg.dos.startDir = VELTRANE_BUILD_DIR;
  return cfg;
}

class TextOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // XmsPresent outlives the fixture, so it is set before the font is loaded and put back to 0 in
    // TearDown; otherwise one test's result would carry over into the next.
    XmsPresent = XmsDetect() ? 1 : 0;
    InitTextOutput();
    // A fatal failure here ends SetUp before LoadFont. GoogleTest then skips the test body but
    // still runs TearDown.
    ASSERT_TRUE(OpenFontFile("Z:\\HZK16"));
    LoadFont();
    video().Clear(kBackground);
  }
  void TearDown() override {
    FreeFont();
    XmsPresent = 0;
  }
  platform::Video& video() { return machine_.video; }

  // The colour is not 0, so a pixel wrongly painted black differs from one that was left alone.
  static constexpr uint8_t kBackground = 1;
  // As a member, the machine is constructed before SetUp runs and destroyed after TearDown, so it
  // is there for each font and drawing call, none of which is handed a machine.
  platform::Machine machine_{Config()};
};

// What a byte string is expected to show, glyph by glyph.
struct Shown {
  // The kind decides which bytes count: kRom uses only a, kPair uses a as lead and b as trail, and
  // kBlank16 uses neither.
  enum Kind { kRom, kPair, kBlank16 } kind;
  uint8_t a = 0, b = 0;
};
Shown Rom(uint8_t c) { return {Shown::kRom, c, 0}; }
Shown Pair(uint8_t lead, uint8_t trail) { return {Shown::kPair, lead, trail}; }
Shown Blank16() { return {Shown::kBlank16, 0, 0}; }

std::vector<RefGlyph> Glyphs(const std::vector<Shown>& shown) {
  std::vector<RefGlyph> out;
  for (const auto& s : shown) {
    if (s.kind == Shown::kRom) {
      out.push_back(RomGlyphRef(s.a));
    } else if (s.kind == Shown::kPair) {
      out.push_back(PairGlyph(s.a, s.b));
    } else {
      // Only the width is set. A blank pair still takes 16 pixels, so the 'Z' after F8 A1 is
      // expected two columns further on.
      RefGlyph blank;
      blank.width = 16;
      out.push_back(blank);
    }
  }
  return out;
}

// How byte strings split into glyphs; the same for both families of output.
struct SplitCase {
  const char* what;
  std::string bytes;
  std::vector<Shown> shown;
};
const std::vector<SplitCase>& SplitCases() {
  // The table is built on the first call and lives until the program ends, so the returned
  // reference stays valid.
  static const std::vector<SplitCase> cases = {
      {"two letters then a character: 32 pixels",
       "AB\xB0\xA1",
       {Rom('A'), Rom('B'), Pair(0xB0, 0xA1)}},
      {"lead byte last", "A\xB0", {Rom('A'), Rom(0xB0)}},
      {"F8 A1 is a pair (with a blank glyph)", "\xF8\xA1Z", {Blank16(), Rom('Z')}},
      {"A1 7F is two single bytes", "\xA1\x7F", {Rom(0xA1), Rom(0x7F)}},
      {"A0 is no lead byte", "\xA0\xB0\xA1", {Rom(0xA0), Pair(0xB0, 0xA1)}},
      {"FA is no lead byte", "\xFA\xA1", {Rom(0xFA), Rom(0xA1)}},
      {"FF is no trail byte", "\xB0\xFFx", {Rom(0xB0), Rom(0xFF), Rom('x')}},
      {"pairs are taken from the left", "\xB0\xB0\xA1", {Pair(0xB0, 0xB0), Rom(0xA1)}},
  };
  return cases;
}

TEST(IsDoubleByte, LeadAndTrailRanges) {
  struct Case {
    std::string s;
    size_t i;
    bool pair;
  };
  // The edge cases fix the lead range at A1 to F9 and the trail range at A0 to FE. A lead in the
  // last byte has no trail and is no pair, and index 0 of an empty string has to give false as
  // well.
  const std::vector<Case> cases = {
      {"\xA1\xA0", 0, true},  {"\xF9\xFE", 0, true},  {"\xF8\xA1", 0, true},
      {"\xA0\xA1", 0, false}, {"\xFA\xA1", 0, false}, {"\xA1\x9F", 0, false},
      {"\xA1\xFF", 0, false}, {"\xA1\x7F", 0, false}, {"A\xB0", 1, false},
      {"A\xB0\xA1", 1, true}, {"\xB0", 0, false},     {"", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDoubleByte(c.s, c.i), c.pair) << ::testing::PrintToString(c.s) << " at " << c.i;
  }
}

// ---- opaque output ----

TEST_F(TextOutputTest, PutTextShowsUnifontAndRomGlyphs) {
  const std::string utf8 = "Veltrane 汉字显示, 测试 OK:齄亍";
  Picture expected(video());
  expected.Cells(3, 37, LayoutOf(utf8), 0x1E);
  PutText(3, 37, Gb(utf8), 0x1E);
  EXPECT_EQ(expected.Differences(video()), "");
}

TEST_F(TextOutputTest, PutTextSplitsBytesAsTheyPair) {
  for (const auto& c : SplitCases()) {
    SCOPED_TRACE(c.what);
    // Each case starts from a cleared screen and a new picture, so pixels left by the previous
    // string cannot hide or cause a difference.
    video().Clear(kBackground);
    Picture expected(video());
    expected.Cells(10, 200, Glyphs(c.shown), 0x4F);
    PutText(10, 200, c.bytes, 0x4F);
    EXPECT_EQ(expected.Differences(video()), "");
  }
}

// Every attribute: each plane's pair of bits picks glyph, inverse, all or none.
TEST_F(TextOutputTest, PutCellAppliesEveryAttribute) {
  const RefGlyph glyph = RomGlyphRef('W');
  Picture expected(video());
  // The 256 cells form four rows of 64: attribute 200 goes to column 16, y 51. For 1Eh, plane 0
  // has its bit only in the background half and shows the inverse glyph, while planes 1 to 3 have
  // theirs only in the foreground half and show the glyph itself.
  for (int a = 0; a < 256; ++a) {
    const int column = 8 + a % 64, y = 16 * (a / 64) + 3;
    PutCell(column, y, platform::kRomFont8x16 + 16 * 'W', static_cast<uint8_t>(a));
    expected.Cell(column, y, glyph, 0, static_cast<uint8_t>(a));
  }
  EXPECT_EQ(expected.Differences(video()), "");
  EXPECT_EQ(video().MapMask(), 0x08) << "plane 3 stays selected";
}

// Opaque text writes through the adapter as it stands: left with a bit
// mask of 0Fh (and latches that read nothing), each plane write takes the
// left four pixels of every byte from the latches, here all 0.
TEST_F(TextOutputTest, PutCellWritesThroughAnAdapterLeftInAnotherState) {
  const uint8_t* rows = platform::kRomFont8x16 + 16 * 'W';
  // This cell, drawn before the bit mask is changed, is the reference for the second one.
  PutCell(10, 100, rows, 0x1E);
  machine_.ports.Out(0x3CE, platform::Video::kBitMask);
  machine_.ports.Out(0x3CF, 0x0F);
  PutCell(20, 100, rows, 0x1E);
  // Only the data port is written, which relies on the index register still selecting the bit
  // mask.
  machine_.ports.Out(0x3CF, 0xFF);
  // Column 20 begins at pixel 160 and column 10 at pixel 80. The right four pixels come from the
  // written data and have to match the reference; the left four have to be 0.
  for (int y = 100; y < 116; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(video().Pixel(160 + x, y), x < 4 ? 0 : video().Pixel(80 + x, y)) << x << "," << y;
  EXPECT_EQ(video().MapMask(), 0x08);
}

TEST_F(TextOutputTest, PutCellLeavesOutWhatIsOffScreen) {
  const uint8_t* rows = platform::kRomFont8x16 + 16 * 'M';
  const RefGlyph glyph = RomGlyphRef('M');
  Picture expected(video());
  // Each of these cells lies wholly outside the 80 columns and 480 lines; at y -16 the last of the
  // 16 glyph rows falls on line -1.
  PutCell(-1, 100, rows, 0x0F);
  PutCell(80, 100, rows, 0x0F);  // would otherwise wrap onto the next row
  PutCell(5, 480, rows, 0x0F);
  PutCell(5, -16, rows, 0x0F);
  EXPECT_EQ(expected.Differences(video()), "");

  PutCell(79, 472, rows, 0x2E);  // the top half shows
  PutCell(0, -8, rows, 0x3C);    // the bottom half shows
  expected.Cell(79, 472, glyph, 0, 0x2E);
  expected.Cell(0, -8, glyph, 0, 0x3C);
  EXPECT_EQ(expected.Differences(video()), "");
}

// attributes[q-1] of position q: all different in both colours.
std::vector<uint8_t> SliceAttributes() {
  // Position 3 gets B3h: colour 3 on colour 11. The two halves always differ by 8, so each glyph
  // stays visible, and neighbouring positions differ, so an attribute taken from the wrong
  // position shows up.
  std::vector<uint8_t> a(kSliceAttributes);
  for (int q = 1; q <= kSliceAttributes; ++q)
    a[q - 1] = static_cast<uint8_t>((q % 16) | (((q + 8) % 16) << 4));
  return a;
}

TEST_F(TextOutputTest, PutTextSliceEdges) {
  const std::string text =
      "AB\xB0\xA1"
      "CD";  // the character is positions 3 and 4
  const RefGlyph ah = PairGlyph(0xB0, 0xA1);
  const RefGlyph space = RomGlyphRef(' ');
  struct Cell {
    RefGlyph glyph;
    int from;  // 0 left half or a single byte, 8 right half
    int position;
  };
  struct Case {
    const char* what;
    std::string text;
    // Positions count bytes from 1, and position first lands in the starting column. Pairs are
    // still found from the start of the text: a slice from position 4 begins with A1h, yet has to
    // show the right half of the character that began at position 3.
    int first, count;
    std::vector<Cell> cells;  // cell i at column + i
  };
  const RefGlyph A = RomGlyphRef('A'), B = RomGlyphRef('B'), C = RomGlyphRef('C'),
                 D = RomGlyphRef('D');
  const std::vector<Case> cases = {
      {"whole text",
       text,
       1,
       6,
       {{A, 0, 1}, {B, 0, 2}, {ah, 0, 3}, {ah, 8, 4}, {C, 0, 5}, {D, 0, 6}}},
      {"right half first, with byte 4's attribute", text, 4, 3, {{ah, 8, 4}, {C, 0, 5}, {D, 0, 6}}},
      {"left half cut by the right edge", text, 3, 1, {{ah, 0, 3}}},
      {"cut on both sides", text, 2, 2, {{B, 0, 2}, {ah, 0, 3}}},
      {"single byte before the slice is not drawn", text, 5, 2, {{C, 0, 5}, {D, 0, 6}}},
      {"blanks past the end",
       text,
       5,
       5,
       {{C, 0, 5}, {D, 0, 6}, {space, 0, 7}, {space, 0, 8}, {space, 0, 9}}},
      {"lead byte last is a single byte",
       "A\xB0",
       1,
       3,
       {{A, 0, 1}, {RomGlyphRef(0xB0), 0, 2}, {space, 0, 3}}},
      {"two characters, from the first one's right half",
       "\xB0\xA1\xB0\xA1",
       2,
       3,
       {{ah, 8, 2}, {ah, 0, 3}, {ah, 8, 4}}},
      {"empty text", "", 1, 2, {{space, 0, 1}, {space, 0, 2}}},
      {"nothing to show", text, 4, 0, {}},
  };
  const auto attributes = SliceAttributes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    video().Clear(kBackground);
    Picture expected(video());
    for (size_t i = 0; i < c.cells.size(); ++i)
      expected.Cell(20 + static_cast<int>(i), 64, c.cells[i].glyph, c.cells[i].from,
                    attributes[c.cells[i].position - 1]);
    // The attributes go in as a bare pointer, indexed by position in the text and not in the
    // slice, so the array covers positions from 1 even when first is larger.
    PutTextSlice(20, 64, c.first, c.count, c.text, attributes.data());
    EXPECT_EQ(expected.Differences(video()), "");
  }
}

TEST_F(TextOutputTest, PutTextSliceStopsAtTheLastAttribute) {
  const auto attributes = SliceAttributes();
  const std::string text(200, 'x');
  Picture expected(video());
  // Forty positions from 100 on are requested and the text is long enough for them, but cells are
  // expected only as far as the attribute array reaches.
  for (int q = 100; q <= kSliceAttributes; ++q)
    expected.Cell(q - 100, 300, RomGlyphRef('x'), 0, attributes[q - 1]);
  PutTextSlice(0, 300, 100, 40, text, attributes.data());
  EXPECT_EQ(expected.Differences(video()), "");
}

// ---- transparent output ----

class TransparentTextTest : public TextOutputTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, and TearDown undoes the steps in reverse. The screen is cleared
    // again at the end because the graphics mode is set after the base fixture's own clear.
    TextOutputTest::SetUp();
    int driver = kernel::kDriverVga, mode = kernel::kModeVgaHi;
    kernel::InitGraph(driver, mode, "");
    ASSERT_EQ(kernel::GraphResult(), kernel::kOk);
    video().Clear(kBackground);
  }
  void TearDown() override {
    // The write mode is put back because one of the tests switches it to XOR.
    kernel::SetWriteMode(kernel::kCopyPut);
    kernel::CloseGraph();
    TextOutputTest::TearDown();
  }
};

TEST_F(TransparentTextTest, OutTextShowsUnifontAndRomGlyphsAtAnyPixel) {
  const std::string utf8 = "Veltrane 汉字显示, 测试 OK:齄亍";
  // Something under the text, to see that clear bits leave it alone.
  for (int x = 0; x < 640; x += 3) video().PutPixel(x, 40, 12);
  // The picture is taken after the dots are drawn, so they belong to what is expected. Row 40 lies
  // within the text's rows 29 to 44, and x 13 is no multiple of 8, so glyph bytes straddle screen
  // bytes.
  Picture expected(video());
  expected.StampText(13, 29, LayoutOf(utf8), 14);
  OutText(13, 29, Gb(utf8), 14);
  EXPECT_EQ(expected.Differences(video()), "");
}

TEST_F(TransparentTextTest, OutTextSplitsBytesAsTheyPair) {
  for (const auto& c : SplitCases()) {
    SCOPED_TRACE(c.what);
    video().Clear(kBackground);
    Picture expected(video());
    expected.StampText(101, 77, Glyphs(c.shown), 15);
    OutText(101, 77, c.bytes, 15);
    EXPECT_EQ(expected.Differences(video()), "");
  }
}

TEST_F(TransparentTextTest, OutTextLeavesSolidLines) {
  // With this pattern a line would skip every other pixel. All 32 pixels in colour 5 show that
  // OutText left the line style solid.
  kernel::SetLineStyle(kernel::kUserLine, 0xAAAA, 1);
  OutText(0, 0, "x", 15);
  kernel::SetColor(5);
  kernel::Line(0, 300, 31, 300);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(video().Pixel(x, 300), 5) << x;
}

TEST_F(TransparentTextTest, PutAsciiCharUsesTheCurrentColour) {
  kernel::SetColor(13);
  Picture expected(video());
  expected.Stamp(50, 60, RomGlyphRef('&'), 13);
  PutAsciiChar(50, 60, '&');
  EXPECT_EQ(expected.Differences(video()), "");
}

TEST_F(TransparentTextTest, ShadowAndBold) {
  const std::string utf8 = "确定 OK";
  const auto glyphs = LayoutOf(utf8);
  {
    // The order of the stamps matters: the shadow goes one pixel right and down, and the text then
    // covers it where they overlap. OutTextShadow takes the shadow colour before the text colour.
    Picture expected(video());
    expected.StampText(201, 101, glyphs, 8);
    expected.StampText(200, 100, glyphs, 15);
    OutTextShadow(200, 100, Gb(utf8), 8, 15);
    EXPECT_EQ(expected.Differences(video()), "");
  }
  video().Clear(kBackground);
  {
    // The second copy is shifted right only. Here the text colour is the first of the two colour
    // arguments, the opposite of OutTextShadow.
    Picture expected(video());
    expected.StampText(201, 100, glyphs, 4);
    expected.StampText(200, 100, glyphs, 0);
    OutTextBold(200, 100, Gb(utf8), 0, 4);
    EXPECT_EQ(expected.Differences(video()), "");
  }
}

struct HotCase {
  const char* text;  // UTF-8
  const char* shown;
  std::vector<std::pair<int, const char*>> hot;  // shown-byte offset, part
};

std::vector<HotCase> HotCases() {
  return {
      {"File", "File", {}},
      {"~F~ile", "File", {{0, "F"}}},
      {"Exit       ~Alt+X~", "Exit       Alt+X", {{11, "Alt+X"}}},
      {"~A~~B~", "AB", {{0, "A"}, {1, "B"}}},
      {"ab~cd", "abcd", {}},  // an unpaired last "~" marks nothing
      {"~文~件(F)", "文件(F)", {{0, "文"}}},
      {"打开~O~", "打开O", {{4, "O"}}},
  };
}

TEST_F(TransparentTextTest, OutHotTextDrawsMarkedPartsInTheHotColour) {
  for (const auto& c : HotCases()) {
    SCOPED_TRACE(c.text);
    video().Clear(kBackground);
    Picture expected(video());
    expected.StampText(40, 50, LayoutOf(c.shown), 0);
    // Offsets count GB2312 bytes of the shown text, at 8 pixels each. In "打开~O~" two characters
    // come before the O, so its offset is 4 and it starts at x 72.
    for (const auto& [offset, part] : c.hot)
      expected.StampText(40 + 8 * offset, 50, LayoutOf(part), 4);
    OutHotText(40, 50, Gb(c.text), 0, 4);
    EXPECT_EQ(expected.Differences(video()), "");
  }
}

// In XOR mode every draw shows: the text once in its colour, each marked
// part once more in the hot colour, and nothing else.
TEST_F(TransparentTextTest, OutHotTextDrawsEachPartOnce) {
  kernel::SetWriteMode(kernel::kXorPut);
  for (const auto& c : HotCases()) {
    SCOPED_TRACE(c.text);
    // Starting from 0 makes each pixel the XOR of what was drawn on it: 6 for plain text and 6 ^ 9
    // = 15 for a marked part. A marked part drawn twice would fall back to 6.
    video().Clear(0);
    OutHotText(40, 50, Gb(c.text), 6, 9);
    std::vector<std::vector<uint8_t>> expected(16, std::vector<uint8_t>(640, 0));
    // x is a copy that advances by each glyph's width, 8 or 16. Nothing checks it against the 640
    // columns, so the strings have to stay short enough to fit.
    auto stamp = [&](int x, const std::string& utf8, uint8_t colour) {
      for (const auto& g : LayoutOf(utf8)) {
        for (int r = 0; r < 16; ++r)
          for (int col = 0; col < g.width; ++col)
            if (g.Set(r, col)) expected[r][x + col] ^= colour;
        x += g.width;
      }
    };
    stamp(40, c.shown, 6);
    for (const auto& [offset, part] : c.hot) stamp(40 + 8 * offset, part, 9);
    // Mismatches are counted over the full screen width, so stray pixels beside the text count
    // too, and a failing case reports one number.
    int wrong = 0;
    for (int r = 0; r < 16; ++r)
      for (int x = 0; x < 640; ++x) wrong += video().Pixel(x, 50 + r) != expected[r][x];
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace veltrane::screen
