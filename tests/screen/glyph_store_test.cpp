#include "screen/glyph_store.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "font_reference.h"
#include "platform/machine.h"
#include "screen/xms.h"

namespace veltrane::screen {
namespace {

using Glyph = std::array<uint8_t, 32>;

constexpr char kFontPath[] = "Z:\\HZK16";

// The font file's own bytes of glyph n, read past the store.
Glyph FileBytes(uint8_t lead, uint8_t trail) {
  Glyph g{};
  const uint32_t n = static_cast<uint16_t>((lead - 0xA1) * 94 + (trail - 0xA1));
  std::ifstream in(VELTRANE_BUILD_DIR "/hzk16", std::ios::binary);
  in.seekg(static_cast<std::streamoff>(n) * 32);
  in.read(reinterpret_cast<char*>(g.data()), 32);
  EXPECT_TRUE(in) << "glyph " << n << " is not inside the font file";
  return g;
}

Glyph Fetch(uint8_t lead, uint8_t trail) {
  Glyph g;
  g.fill(0xAA);  // so a fetch that leaves the buffer alone shows
  GetGlyph(lead, trail, g.data());
  return g;
}

enum class Source { kXms, kHeapRows, kFile };

const char* Name(Source s) {
  switch (s) {
    case Source::kXms:
      return "extended memory";
    case Source::kHeapRows:
      return "heap rows";
    case Source::kFile:
      return "font file";
  }
  return "?";
}

class GlyphStoreTest : public ::testing::Test {
 protected:
  // A fresh machine with the font opened and loaded.
  void Start(uint32_t xmsKb, uint32_t heapKb, bool xmsPresent = true) {
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.xmsKb = xmsKb;
    cfg.heapKb = heapKb;
    cfg.dos.homeDir = VELTRANE_BUILD_DIR;
    cfg.dos.startDir = VELTRANE_BUILD_DIR;
    machine_ = std::make_unique<platform::Machine>(cfg);
    XmsPresent = xmsPresent && XmsDetect() ? 1 : 0;
    InitTextOutput();
    ASSERT_TRUE(OpenFontFile(kFontPath));
    LoadFont();
  }
  void Start(Source s) {
    switch (s) {
      case Source::kXms:
        return Start(16384, 400);
      case Source::kHeapRows:
        return Start(0, 400);
      case Source::kFile:
        return Start(0, 2);  // not one 3008-byte row fits
    }
  }
  void Stop() {
    FreeFont();
    machine_.reset();
    XmsPresent = 0;
  }
  void TearDown() override {
    if (machine_) Stop();
  }
  platform::Machine& M() { return *machine_; }

  std::unique_ptr<platform::Machine> machine_;
};

int LoadedRows() {
  int n = 0;
  for (int k = 1; k <= kFontRowSlots; ++k) n += FontRowLoaded(k);
  return n;
}

TEST_F(GlyphStoreTest, EachSourceHoldsWhatItShould) {
  Start(Source::kXms);
  EXPECT_NE(FontXmsHandle(), 0);
  EXPECT_EQ(LoadedRows(), 0);
  EXPECT_FALSE(FontFileOpen()) << "the file is closed once the font is in extended memory";
  Stop();

  Start(Source::kHeapRows);
  EXPECT_EQ(FontXmsHandle(), 0);
  for (int k = 1; k <= kFontRowSlots; ++k)
    EXPECT_EQ(FontRowLoaded(k), k <= kCachedFontRows) << "row " << k;
  EXPECT_TRUE(FontFileOpen());
  Stop();

  Start(Source::kFile);
  EXPECT_EQ(FontXmsHandle(), 0);
  EXPECT_EQ(LoadedRows(), 0);
  EXPECT_TRUE(FontFileOpen());
}

// The same 32 bytes from every source: the file's own bytes, and for
// assigned characters unifont's glyph of the same character.
TEST_F(GlyphStoreTest, AllSourcesGiveTheFileBytes) {
  struct Pair {
    uint8_t lead, trail;
    bool assigned;
  };
  const std::vector<Pair> pairs = {
      {0xA1, 0xA1, true},   // first glyph of the file
      {0xA1, 0xFE, true},   // end of row 1
      {0xA3, 0xC1, true},   // full-width A
      {0xB0, 0xA1, true},   // first level-1 character
      {0xC4, 0xE3, true},   // a level-1 character in the middle
      {0xD7, 0xF9, true},   // last level-1 character, row 55
      {0xD8, 0xA1, true},   // first level-2 character, row 56: never cached
      {0xE4, 0xB9, true},   // level 2
      {0xF7, 0xFE, true},   // last glyph of the file
      {0xB1, 0xA0, false},  // trail A0h: the last glyph of the row before (B0FEh)
      {0xD8, 0xA0, false},  // ... across the cached/uncached boundary (D7FEh)
      {0xAA, 0xB0, false},  // an empty row
  };
  for (Source s : {Source::kXms, Source::kHeapRows, Source::kFile}) {
    SCOPED_TRACE(Name(s));
    Start(s);
    for (const auto& p : pairs) {
      SCOPED_TRACE(::testing::Message() << std::hex << int{p.lead} << int{p.trail});
      EXPECT_EQ(Fetch(p.lead, p.trail), FileBytes(p.lead, p.trail));
      if (p.assigned) {
        EXPECT_EQ(Fetch(p.lead, p.trail), testing::PairBytes(p.lead, p.trail));
      }
    }
    EXPECT_EQ(Fetch(0xB1, 0xA0), Fetch(0xB0, 0xFE));
    EXPECT_EQ(Fetch(0xD8, 0xA0), Fetch(0xD7, 0xFE));
    Stop();
  }
}

// Glyphs before the start or beyond the end of the file are blank, from
// every source, whatever the buffer held.
TEST_F(GlyphStoreTest, PairsOutsideTheFileAreBlank) {
  const Glyph blank{};
  const std::vector<std::array<uint8_t, 2>> outside = {
      {0xA1, 0xA0},  // glyph number -1
      {0xF8, 0xA1},  // row 88, past a file of 87 rows
      {0xF9, 0xFE},
      {0x41, 0x42},  // not a lead byte at all
  };
  for (Source s : {Source::kXms, Source::kHeapRows, Source::kFile}) {
    SCOPED_TRACE(Name(s));
    Start(s);
    for (const auto& p : outside)
      EXPECT_EQ(Fetch(p[0], p[1]), blank) << std::hex << int{p[0]} << int{p[1]};
    Stop();
  }
}

// Extended memory is used only when present and more than 300 KB are free.
TEST_F(GlyphStoreTest, ExtendedMemoryThreshold) {
  struct Case {
    uint32_t xmsKb;
    bool present;
    bool inXms;
  };
  for (const Case c : {Case{300, true, false}, Case{301, true, true}, Case{16384, false, false},
                       Case{0, true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.xmsKb << " KB, present " << c.present);
    Start(c.xmsKb, 400, c.present);
    EXPECT_EQ(FontXmsHandle() != 0, c.inXms);
    EXPECT_EQ(LoadedRows(), c.inXms ? 0 : kCachedFontRows);
    EXPECT_EQ(Fetch(0xD8, 0xA1), testing::PairBytes(0xD8, 0xA1));
    Stop();
  }
}

// A small heap takes the rows that fit, in order; the others come from the
// file and still draw right.
TEST_F(GlyphStoreTest, SmallHeapLeavesRowsOnDisk) {
  Start(0, 20);
  const int fit = static_cast<int>(20 * 1024 / kFontRowBytes);
  for (int k = 1; k <= kFontRowSlots; ++k) EXPECT_EQ(FontRowLoaded(k), k <= fit) << "row " << k;
  EXPECT_LE(M().heap.LargestFree(), kFontRowBytes);
  EXPECT_EQ(Fetch(0xA1, 0xA2), testing::PairBytes(0xA1, 0xA2));  // a loaded row
  EXPECT_EQ(Fetch(0xB0, 0xA1), testing::PairBytes(0xB0, 0xA1));  // row 16, on disk
  EXPECT_EQ(Fetch(0xD7, 0xF9), testing::PairBytes(0xD7, 0xF9));
}

TEST_F(GlyphStoreTest, FreeFontReturnsAllMemoryAndKeepsDrawingFromTheFile) {
  Start(0, 400);
  const uint32_t heapCapacity = M().heap.Capacity();
  EXPECT_LT(M().heap.TotalFree(), heapCapacity);
  FreeFont();
  EXPECT_EQ(M().heap.TotalFree(), heapCapacity);
  EXPECT_EQ(LoadedRows(), 0);
  EXPECT_EQ(Fetch(0xB0, 0xA1), testing::PairBytes(0xB0, 0xA1));
  Stop();

  Start(16384, 400);
  EXPECT_LT(M().xms.TotalFreeKb(), 16384);
  FreeFont();
  EXPECT_EQ(M().xms.TotalFreeKb(), 16384);
  EXPECT_EQ(FontXmsHandle(), 0);
  // Loading into extended memory closed the file, so nothing is left to
  // read a glyph from: it comes out blank, not as whatever the buffer held.
  EXPECT_FALSE(FontFileOpen());
  EXPECT_EQ(Fetch(0xB0, 0xA1), Glyph{});
}

// A program start on a new machine forgets the old machine's font, whose
// heap and handles are gone; then the new font loads as usual.
TEST_F(GlyphStoreTest, InitTextOutputForgetsAnEarlierMachine) {
  Start(0, 400);
  machine_.reset();  // gone without FreeFont
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  cfg.xmsKb = 0;
  cfg.dos.homeDir = VELTRANE_BUILD_DIR;
  cfg.dos.startDir = VELTRANE_BUILD_DIR;
  machine_ = std::make_unique<platform::Machine>(cfg);
  InitTextOutput();
  EXPECT_EQ(LoadedRows(), 0);
  EXPECT_FALSE(FontFileOpen());
  EXPECT_EQ(Fetch(0xB0, 0xA1), Glyph{}) << "no font yet: blank";
  ASSERT_TRUE(OpenFontFile(kFontPath));
  LoadFont();
  EXPECT_EQ(LoadedRows(), kCachedFontRows);
  EXPECT_EQ(Fetch(0xB0, 0xA1), testing::PairBytes(0xB0, 0xA1));
}

TEST_F(GlyphStoreTest, MissingFontFile) {
  Start(0, 400);
  EXPECT_FALSE(OpenFontFile("Z:\\NOFONT16"));
  EXPECT_FALSE(FontFileOpen());
  FreeFont();
  LoadFont();
  EXPECT_EQ(LoadedRows(), 0) << "nothing to load rows from";
  EXPECT_EQ(Fetch(0xB0, 0xA1), Glyph{});
}

TEST(RomGlyph, IsTheRomFont) {
  InitTextOutput();
  for (int c : {0, 0x41, 0xB0, 0xFF})
    EXPECT_EQ(RomGlyph(static_cast<uint8_t>(c)), platform::kRomFont8x16 + 16 * c);
}

}  // namespace
}  // namespace veltrane::screen
