// The planar path of the adapter against a plain model of it: four plane
// arrays and four latch bytes, every write worked out plane by plane and
// pixel by pixel as the adapter's data path is described (data rotate,
// set/reset, function, bit mask, map mask; write modes 0..3; read modes 0
// and 1). Both get the same port writes, CPU writes and CPU reads on random
// data, for every write mode, function, rotate count and map mask.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace veltrane::platform {
namespace {

class ModelVga {
 public:
  ModelVga() {
    for (auto& p : planes_) p.assign(Video::kPlaneBytes, 0);
    const uint8_t seq[8] = {0x03, 0x01, 0x0F, 0x00, 0x06, 0, 0, 0};
    const uint8_t gc[16] = {0, 0, 0, 0, 0, 0, 0x05, 0x0F, 0xFF};
    std::copy(std::begin(seq), std::end(seq), seq_.begin());
    std::copy(std::begin(gc), std::end(gc), gc_.begin());
  }

  void Out(uint16_t port, uint8_t value) {
    if (port == 0x3C4) seqIndex_ = value;
    if (port == 0x3C5) seq_[seqIndex_ & 7] = value;
    if (port == 0x3CE) gcIndex_ = value;
    if (port == 0x3CF) gc_[gcIndex_ & 15] = value;
  }
  uint8_t In(uint16_t port) const {
    if (port == 0x3C4) return seqIndex_;
    if (port == 0x3C5) return seq_[seqIndex_ & 7];
    if (port == 0x3CE) return gcIndex_;
    if (port == 0x3CF) return gc_[gcIndex_ & 15];
    return 0xFF;
  }

  void Write(uint32_t offset, uint8_t value) {
    if (offset >= Video::kPlaneBytes) return;
    const int mode = gc_[5] & 3, rotate = gc_[3] & 7, function = (gc_[3] >> 3) & 3;
    const uint8_t rotated = static_cast<uint8_t>((value >> rotate) | (value << ((8 - rotate) % 8)));
    for (int p = 0; p < 4; ++p) {
      if (!Bit(seq_[2], p)) continue;
      uint8_t out = 0;
      for (int b = 0; b < 8; ++b) {
        const int latch = Bit(latches_[p], b);
        int data = 0, mask = Bit(gc_[8], b);
        switch (mode) {
          case 0:
            data = Bit(gc_[1], p) ? Bit(gc_[0], p) : Bit(rotated, b);
            break;
          case 2:
            data = Bit(value, p);
            break;
          case 3:
            data = Bit(gc_[0], p);
            mask = Bit(rotated & gc_[8], b);
            break;
          default:
            break;
        }
        int result = data;
        if (function == 1) result = data & latch;
        if (function == 2) result = data | latch;
        if (function == 3) result = data ^ latch;
        if (!mask) result = latch;
        if (mode == 1) result = latch;
        out = static_cast<uint8_t>(out | (result << b));
      }
      planes_[p][offset] = out;
    }
  }

  uint8_t Read(uint32_t offset) {
    if (offset >= Video::kPlaneBytes) return 0;
    for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][offset];
    if (!(gc_[5] & 0x08)) return latches_[gc_[4] & 3];
    uint8_t out = 0;
    for (int b = 0; b < 8; ++b) {
      bool same = true;
      for (int p = 0; p < 4; ++p)
        if (Bit(gc_[7], p) && Bit(latches_[p], b) != Bit(gc_[2], p)) same = false;
      if (same) out = static_cast<uint8_t>(out | (1 << b));
    }
    return out;
  }

  uint8_t Pixel(int x, int y) const {
    const size_t at = static_cast<size_t>(y) * 80 + static_cast<size_t>(x / 8);
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) c = static_cast<uint8_t>(c | (Bit(planes_[p][at], 7 - x % 8) << p));
    return c;
  }
  void PutPixel(int x, int y, uint8_t colour) {
    const size_t at = static_cast<size_t>(y) * 80 + static_cast<size_t>(x / 8);
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int p = 0; p < 4; ++p)
      planes_[p][at] =
          static_cast<uint8_t>(Bit(colour, p) ? planes_[p][at] | bit : planes_[p][at] & ~bit);
  }

 private:
  static int Bit(int v, int n) { return (v >> n) & 1; }
  std::array<std::vector<uint8_t>, 4> planes_;
  std::array<uint8_t, 8> seq_{};
  std::array<uint8_t, 16> gc_{};
  uint8_t seqIndex_ = 0, gcIndex_ = 0;
  std::array<uint8_t, 4> latches_{};
};

// The writes land on the first kRows rows; a few go past the planes.
constexpr int kRows = 4;

class VideoAgainstModel : public ::testing::Test {
 protected:
  VideoAgainstModel() {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < Video::kWidth; ++x) {
        const auto c = static_cast<uint8_t>(rng_() & 15);
        video_.PutPixel(x, y, c);
        model_.PutPixel(x, y, c);
      }
  }
  void Out(uint16_t port, uint8_t value) {
    video_.PortOut(port, value);
    model_.Out(port, value);
  }
  void Register(uint16_t indexPort, uint8_t index, uint8_t value) {
    Out(indexPort, index);
    Out(static_cast<uint16_t>(indexPort + 1), value);
  }
  uint8_t Random() { return static_cast<uint8_t>(rng_()); }
  uint32_t RandomOffset() {
    return rng_() % 16 == 0 ? Video::kPlaneBytes + rng_() % 100 : rng_() % (80 * kRows);
  }
  // The first pixel that differs, or "".
  std::string Difference() const {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < Video::kWidth; ++x)
        if (video_.Pixel(x, y) != model_.Pixel(x, y))
          return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                 std::to_string(video_.Pixel(x, y)) + ", model " +
                 std::to_string(model_.Pixel(x, y));
    return "";
  }

  std::mt19937 rng_{13};
  Video video_;
  ModelVga model_;
};

TEST_F(VideoAgainstModel, EveryWriteModeFunctionRotateAndMapMask) {
  for (int mode = 0; mode < 4; ++mode)
    for (int function = 0; function < 4; ++function)
      for (int rotate = 0; rotate < 8; ++rotate)
        for (int mapMask = 0; mapMask < 16; ++mapMask) {
          SCOPED_TRACE("write mode " + std::to_string(mode) + ", function " +
                       std::to_string(function) + ", rotate " + std::to_string(rotate) +
                       ", map mask " + std::to_string(mapMask));
          // The mode register keeps a random read mode; its other bits are
          // stored and ignored.
          Register(0x3CE, Video::kGraphicsMode,
                   static_cast<uint8_t>(mode | (Random() & 0x08) | (Random() & 0xF4)));
          Register(0x3CE, Video::kDataRotate,
                   static_cast<uint8_t>(rotate | function << 3 | (Random() & 0xE0)));
          Register(0x3C4, Video::kMapMaskRegister,
                   static_cast<uint8_t>(mapMask | (Random() & 0xF0)));
          for (int op = 0; op < 12; ++op) {
            switch (Random() % 5) {
              case 0:  // another bit mask, set/reset, compare or read map
                Register(0x3CE, static_cast<uint8_t>(Random() % 5 == 0 ? 8 : Random() % 9),
                         Random());
                Register(0x3CE, Video::kGraphicsMode,
                         static_cast<uint8_t>(mode | (Random() & 0x08)));
                Register(0x3CE, Video::kDataRotate, static_cast<uint8_t>(rotate | function << 3));
                break;
              case 1: {  // a read loads the latches
                const uint32_t at = RandomOffset();
                const uint8_t got = video_.ReadPlanes(at);
                ASSERT_EQ(got, model_.Read(at)) << "read at " << at;
                break;
              }
              default: {
                const uint32_t at = RandomOffset();
                const uint8_t value = Random();
                video_.WritePlanes(at, value);
                model_.Write(at, value);
              }
            }
          }
          ASSERT_EQ(Difference(), "");
        }
}

TEST_F(VideoAgainstModel, RegistersReadBackThroughTheirPorts) {
  for (int i = 0; i < 200; ++i) {
    const uint16_t port = (Random() & 1) ? 0x3C4 : 0x3CE;
    Register(port, Random(), Random());
    for (uint16_t p : {0x3C4, 0x3C5, 0x3CE, 0x3CF}) ASSERT_EQ(video_.PortIn(p), model_.In(p));
  }
  EXPECT_EQ(video_.PortIn(0x3C0), 0xFF);  // not a register this adapter models
}

// Opaque text's shortcut: in the plain state, a run of cells written a
// pixel row at a time leaves what four single-plane writes of each byte
// leave. Runs reach past either side of the screen and past its top.
TEST_F(VideoAgainstModel, ColourCellsEqualFourPlaneWrites) {
  constexpr int kCells = 8;
  for (int i = 0; i < 600; ++i) {
    const int column = static_cast<int>(rng_() % 88) - 4;
    const int y = static_cast<int>(rng_() % (kRows + 2)) - 2;
    const int rows = static_cast<int>(rng_() % kRows) + 1;
    std::array<uint8_t, kCells * kRows> bits{};
    std::array<uint8_t, kCells> attributes{};
    for (uint8_t& b : bits) b = Random();
    for (uint8_t& a : attributes) a = Random();
    // Half of the rounds in runs of one attribute, as a line of text has them
    // (neighbouring cells of a run go out together).
    if (i % 2 == 1)
      for (int c = 1; c < kCells; ++c)
        if (rng_() % 4 != 0)
          attributes[static_cast<size_t>(c)] = attributes[static_cast<size_t>(c - 1)];
    ASSERT_TRUE(video_.PlainWrites());
    video_.WriteColourCells(column, y, rows, kCells, bits.data(), kRows, attributes.data());
    for (int c = 0; c < kCells; ++c) {
      const uint8_t attribute = attributes[c];
      if (column + c < 0 || column + c >= 80) continue;
      for (int p = 0; p < 4; ++p) {
        model_.Out(0x3C4, 2);
        model_.Out(0x3C5, static_cast<uint8_t>(1 << p));
        const bool fore = (attribute >> p) & 1, back = (attribute >> (p + 4)) & 1;
        for (int r = 0; r < rows; ++r) {
          if (y + r < 0 || y + r >= kRows) continue;
          const uint8_t b = bits[static_cast<size_t>(c * kRows + r)];
          model_.Write(static_cast<uint32_t>(80 * (y + r) + column + c),
                       fore && back ? 0xFF
                       : fore       ? b
                       : back       ? static_cast<uint8_t>(~b)
                                    : 0);
        }
      }
    }
    ASSERT_EQ(Difference(), "") << "cells from column " << column << ", row " << y;
  }
}

TEST(Video, PlainWritesOnlyInTheDefaultWritePath) {
  struct Case {
    const char* what;
    uint8_t index, value;
    bool plain;
  };
  const Case cases[] = {
      {"defaults", Video::kSetReset, 0x0F, true},  // set/reset alone is not enabled
      {"colour compare", Video::kColourCompare, 0x05, true},
      {"read mode 1", Video::kGraphicsMode, 0x08, true},
      {"write mode 2", Video::kGraphicsMode, 0x02, false},
      {"rotate", Video::kDataRotate, 0x01, false},
      {"xor", Video::kDataRotate, 0x18, false},
      {"bit mask", Video::kBitMask, 0xFE, false},
      {"set/reset enabled", Video::kEnableSetReset, 0x01, false},
  };
  for (const Case& c : cases) {
    Video v;
    v.SetGraphics(true);
    v.PortOut(Video::kGraphicsIndex, c.index);
    v.PortOut(Video::kGraphicsData, c.value);
    EXPECT_EQ(v.PlainWrites(), c.plain) << c.what;
    v.SetGraphics(true);  // a mode set puts the defaults back
    EXPECT_TRUE(v.PlainWrites()) << c.what;
    EXPECT_EQ(v.ControllerRegister(Video::kBitMask), 0xFF) << c.what;
  }
}

TEST(Video, SpansAreClippedAndCombined) {
  Video v;
  v.Clear(3);
  v.FillSpan(-5, 2, 10, 9);  // clipped on the left
  v.FillSpan(637, 700, 10, 4);
  v.FillSpan(5, 4, 10, 1);     // empty
  v.FillSpan(0, 639, 480, 1);  // below the screen
  const uint8_t colours[] = {1, 2, 3, 0x1C};
  v.PutSpan(-2, 11, colours, 4, false);  // the first two are off the screen
  v.PutSpan(638, 11, colours, 4, true);  // exclusive-or, the last two off the screen
  const struct {
    int x, y, colour;
  } want[] = {{0, 10, 9},   {2, 10, 9},   {3, 10, 3},   {636, 10, 3}, {637, 10, 4},
              {639, 10, 4}, {4, 10, 3},   {5, 10, 3},   {0, 11, 3},   {1, 11, 12},
              {2, 11, 3},   {638, 11, 2}, {639, 11, 1}, {637, 11, 3}, {0, 479, 3}};
  for (const auto& w : want) EXPECT_EQ(v.Pixel(w.x, w.y), w.colour) << w.x << "," << w.y;
}

// Pattern runs against the same run plotted a pixel at a time, on a
// random screen, starting before, on and past either screen edge.
TEST(Video, PatternRunsEqualPixelByPixelPlots) {
  std::mt19937 rng(31);
  Video v, model;
  for (int y = 0; y < Video::kHeight; ++y)
    for (int x = 0; x < Video::kWidth; ++x) {
      const auto c = static_cast<uint8_t>(rng() & 15);
      v.PutPixel(x, y, c);
      model.PutPixel(x, y, c);
    }
  auto between = [&](int low, int high) {
    return low + static_cast<int>(rng() % (high - low + 1));
  };
  for (int n = 0; n < 2000; ++n) {
    const bool alongRow = rng() % 2 == 0, exclusiveOr = rng() % 2 == 0;
    const int x = between(-60, 700), y = between(-60, 540), count = between(-2, 90);
    const auto pattern = static_cast<uint16_t>(rng() % 4 == 0 ? 0xFFFF : rng());
    const auto colour = static_cast<uint8_t>(rng() & 0x1F);  // the high bit is not stored
    if (alongRow)
      v.PatternSpan(x, y, count, pattern, colour, exclusiveOr);
    else
      v.PatternColumn(x, y, count, pattern, colour, exclusiveOr);
    for (int k = 0; k < count; ++k) {
      if (!(pattern & (0x8000 >> (k % 16)))) continue;
      const int px = alongRow ? x + k : x, py = alongRow ? y : y + k;
      const uint8_t c =
          exclusiveOr ? static_cast<uint8_t>(model.Pixel(px, py) ^ (colour & 15)) : colour;
      model.PutPixel(px, py, c);
    }
    for (int py = 0; py < Video::kHeight; ++py)
      ASSERT_TRUE(std::equal(v.Row(py), v.Row(py) + Video::kWidth, model.Row(py)))
          << "run " << n << (alongRow ? " along row " : " down column ") << x << "," << y
          << " count " << count << " pattern " << pattern << (exclusiveOr ? " xor" : " copy")
          << ": row " << py << " differs";
  }
}

TEST(Machine, GraphicsControllerPortsReachTheAdapter) {
  MachineConfig cfg;
  cfg.virtualClock = true;
  Machine m(cfg);
  m.ports.Out(0x3CE, Video::kBitMask);
  m.ports.Out(0x3CF, 0x0F);
  EXPECT_EQ(m.video.ControllerRegister(Video::kBitMask), 0x0F);
  EXPECT_EQ(m.ports.In(0x3CF), 0x0F);
  EXPECT_FALSE(m.video.PlainWrites());
}

}  // namespace
}  // namespace veltrane::platform
