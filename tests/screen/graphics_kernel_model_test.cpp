// The kernel's lines, glyph rows and image blocks against a plain model of
// them that works pixel by pixel on its own copy of the screen: Bresenham
// from the first point with the pattern bit 15 - (i % 16) of point i,
// skipped corners, copy and exclusive-or, clipping at the screen edge, and
// image blocks built and put back one pixel at a time. Both get the same
// random drawing on a random screen and must end with the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "screen/graphics_kernel.h"

namespace veltrane::screen::kernel {
namespace {

using platform::Video;

// One byte per pixel, row after row, so (x, y) is at y * kWidth + x. Lines and image puts all
// write through Plot, which keeps clipping and the 4-bit colour range in one place. The vector
// starts empty, so CopyFrom has to come before any other call.
class ModelScreen {
 public:
  void CopyFrom(const Video& v) {
    pixels_.assign(v.Row(0), v.Row(0) + Video::kWidth * Video::kHeight);
  }
  // Off the screen reads as 0, which is what gives GetImage clear bits for columns and rows
  // outside.
  uint8_t At(int x, int y) const {
    return OnScreen(x, y) ? pixels_[static_cast<size_t>(y) * Video::kWidth + x] : 0;
  }
  // Exclusive-or works on colour numbers: 10 over 12 gives 6.
  void Plot(int x, int y, int colour, bool exclusiveOr) {
    if (!OnScreen(x, y)) return;
    uint8_t& p = pixels_[static_cast<size_t>(y) * Video::kWidth + x];
    p = static_cast<uint8_t>(exclusiveOr ? p ^ (colour & 15) : colour & 15);
  }
  // Both ends belong to the line. From (0,0) to (3,1) dx is 3, dy is -1 and err starts at 2, and
  // the points come out as (0,0), (1,0), (2,1), (3,1).
  void Line(int x1, int y1, int x2, int y2, uint16_t pattern, int colour, bool exclusiveOr,
            bool skipFirst = false, bool skipLast = false) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    // Equal coordinates get a step of -1 that is not taken: in a column err stays at dy, and 2 *
    // dy is below dy; a single point returns before stepping.
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    for (int i = 0;; ++i) {
      const bool last = x == x2 && y == y2;
      const bool skipped = (i == 0 && skipFirst) || (last && skipLast);
      // A skipped or clipped point still uses up its pattern bit, because i counts on regardless.
      if (!skipped && (pattern & (0x8000 >> (i % 16)))) Plot(x, y, colour, exclusiveOr);
      if (last) return;
      // Taken once before either update, so both tests see the same error and one pass can step in
      // x and y together.
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  // The block layout: width - 1, height - 1, a reserved word, then per row
  // the four planes of ceil(width / 8) bytes, bit 7 leftmost.
  std::vector<uint8_t> GetImage(int x1, int y1, int x2, int y2) const {
    const int w = x2 - x1 + 1, h = y2 - y1 + 1, rowBytes = (w + 7) / 8;
    // Filling with zeros settles the reserved word and the unused bits at the end of each plane
    // row; the loop only has to set bits.
    std::vector<uint8_t> block(6 + static_cast<size_t>(h) * 4 * rowBytes, 0);
    block[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    block[1] = static_cast<uint8_t>((w - 1) >> 8);
    block[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    block[3] = static_cast<uint8_t>((h - 1) >> 8);
    // With two bytes per plane row, column 10 of row 1 in plane 2 is byte 6 + (4 + 2) * 2 + 1 =
    // 19, mask 0x20.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        for (int plane = 0; plane < 4; ++plane)
          if (At(x1 + c, y1 + r) & (1 << plane))
            block[6 + (static_cast<size_t>(r) * 4 + plane) * rowBytes + c / 8] |=
                static_cast<uint8_t>(0x80 >> (c % 8));
    return block;
  }
  // Takes the size from the block's own header, low byte first, and gathers each pixel's colour
  // from its four plane bits before plotting it.
  void PutImage(int x, int y, const std::vector<uint8_t>& block, bool exclusiveOr) {
    const int w = block[0] + 256 * block[1] + 1, h = block[2] + 256 * block[3] + 1;
    const int rowBytes = (w + 7) / 8;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        int colour = 0;
        for (int plane = 0; plane < 4; ++plane)
          if (block[6 + (static_cast<size_t>(r) * 4 + plane) * rowBytes + c / 8] &
              (0x80 >> (c % 8)))
            colour |= 1 << plane;
        Plot(x + c, y + r, colour, exclusiveOr);
      }
  }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  static bool OnScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < Video::kWidth && y < Video::kHeight;
  }
  std::vector<uint8_t> pixels_;
};

class KernelAgainstModel : public ::testing::Test {
 protected:
  KernelAgainstModel() : machine_(Config()) {
    int driver = kDriverVga, mode = kModeVgaHi;
    InitGraph(driver, mode, "Z:\\");
    // The random background goes in through the video directly, not through the kernel being
    // tested, and makes copy and exclusive-or results differ.
    for (int y = 0; y < Video::kHeight; ++y)
      for (int x = 0; x < Video::kWidth; ++x)
        machine_.video.PutPixel(x, y, static_cast<uint8_t>(rng_() & 15));
    model_.CopyFrom(machine_.video);
  }
  // Line style and write mode are set through free functions rather than kept in the fixture. This
  // body runs before the members are destroyed, so the machine still exists here.
  ~KernelAgainstModel() override {
    SetWriteMode(kCopyPut);
    SetLineStyle(kSolidLine, 0, 1);
  }
  static platform::MachineConfig Config() {
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    return cfg;
  }
  // Both ends are included, and low must not be above high, or the modulus goes wrong.
  int Between(int low, int high) { return low + static_cast<int>(rng_() % (high - low + 1)); }
  // A coordinate on the screen, or now and then a little past either edge.
  int Coordinate(int size) {
    // One call in eight draws from the wider range, -40 to 680 for the width, and many of those
    // still land on the screen.
    return rng_() % 8 == 0 ? Between(-40, size + 40) : Between(0, size - 1);
  }
  // The first pixel where the kernel and the model differ, or "".
  std::string Difference() const {
    const std::vector<uint8_t>& model = model_.Pixels();
    // One comparison of all pixels settles the usual case; the search by coordinates is only for
    // the message.
    if (std::equal(model.begin(), model.end(), machine_.video.Row(0))) return "";
    for (int y = 0; y < Video::kHeight; ++y)
      for (int x = 0; x < Video::kWidth; ++x) {
        const uint8_t want = model[static_cast<size_t>(y) * Video::kWidth + x];
        if (machine_.video.Pixel(x, y) != want)
          return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                 std::to_string(machine_.video.Pixel(x, y)) + ", model " + std::to_string(want);
      }
    return "";
  }

  // The fixed seed gives the same drawings on every run, so a failing drawing number can be found
  // again.
  std::mt19937 rng_{1313};
  platform::Machine machine_;
  ModelScreen model_;
};

TEST_F(KernelAgainstModel, LinesRectanglesAndGlyphRowsInEveryStyleAndWriteMode) {
  for (int n = 0; n < 3000; ++n) {
    const bool exclusiveOr = rng_() % 2 == 0;
    const int colour = Between(0, 15);
    uint16_t pattern = 0xFFFF;
    switch (rng_() % 4) {
      case 0:
        // A solid line must ignore the pattern argument: the kernel gets a random one while the
        // model keeps 0xFFFF.
        SetLineStyle(kSolidLine, static_cast<uint16_t>(rng_()), 1);
        break;
      case 1:
        pattern = static_cast<uint16_t>(rng_() % 2 ? 0x0000 : 0xFFFF);
        SetLineStyle(kUserLine, pattern, 1);
        break;
      default:
        pattern = static_cast<uint16_t>(rng_());
        SetLineStyle(kUserLine, pattern, 1);
        break;
    }
    SetWriteMode(exclusiveOr ? kXorPut : kCopyPut);
    SetColor(colour);
    int x1 = Coordinate(Video::kWidth), y1 = Coordinate(Video::kHeight);
    // Long runs across the screen, short ones, single points and diagonals.
    const int length = rng_() % 3 == 0 ? Between(0, 700) : Between(0, 20);
    int x2 = x1, y2 = y1;
    std::string kind;
    int glyphRow = -1;  // drawn by GlyphRow rather than as a line
    switch (rng_() % 6) {
      case 0:
        kind = "row";
        x2 = x1 + (rng_() % 2 ? length : -length);
        break;
      case 1:
        kind = "column";
        y2 = y1 + (rng_() % 2 ? length : -length);
        break;
      case 2:
        kind = "diagonal";
        x2 = Coordinate(Video::kWidth);
        y2 = Coordinate(Video::kHeight);
        break;
      case 3: {
        // Drawn either as that line or in one write.
        const auto row = static_cast<uint8_t>(rng_());
        if (rng_() % 2) glyphRow = row;
        kind = glyphRow >= 0 ? "glyph row write" : "glyph row line";
        pattern = GlyphRowPattern(row);
        SetLineStyle(kUserLine, pattern, 1);
        // The line runs from the right pixel to the left one, so x2 holds the left edge, which is
        // also what GlyphRow takes. For the byte 0x80 the pattern is 0x0100, and its set bit
        // belongs to point 7, the leftmost.
        x2 = x1;
        x1 += 7;
        break;
      }
      default:
        kind = "rectangle";
        x2 = x1 + Between(-length, length);
        y2 = y1 + Between(-length, length);
        break;
    }
    if (kind == "rectangle") {
      Rectangle(x1, y1, x2, y2);
      // A flat rectangle is a single line. Going there and back would cancel its pixels under
      // exclusive-or.
      if (x1 == x2 || y1 == y2) {
        model_.Line(x1, y1, x2, y2, pattern, colour, exclusiveOr);
      } else {
        // The sides go round from the first corner, each starting the pattern afresh. Later sides
        // skip the corner already drawn and the last skips its end too, so exclusive-or hits each
        // corner once.
        model_.Line(x1, y1, x2, y1, pattern, colour, exclusiveOr);
        model_.Line(x2, y1, x2, y2, pattern, colour, exclusiveOr, true);
        model_.Line(x2, y2, x1, y2, pattern, colour, exclusiveOr, true);
        model_.Line(x1, y2, x1, y1, pattern, colour, exclusiveOr, true, true);
      }
    } else {
      if (glyphRow >= 0)
        GlyphRow(x2, y1, static_cast<uint8_t>(glyphRow));
      else
        Line(x1, y1, x2, y2);
      model_.Line(x1, y1, x2, y2, pattern, colour, exclusiveOr);
    }
    const std::string difference = Difference();
    // Drawings pile up on one screen, so the test stops at the first difference; later ones would
    // only repeat it.
    ASSERT_EQ(difference, "") << "drawing " << n << ": " << kind << " (" << x1 << "," << y1 << ")-("
                              << x2 << "," << y2 << ") pattern " << pattern
                              << (exclusiveOr ? " xor" : " copy") << " colour " << colour;
  }
}

TEST_F(KernelAgainstModel, ImageBlocksTakenAndPutBackAcrossTheScreenEdges) {
  for (int n = 0; n < 400; ++n) {
    const int x1 = Coordinate(Video::kWidth), y1 = Coordinate(Video::kHeight);
    const int x2 = x1 + Between(0, 200), y2 = y1 + Between(0, 60);
    // The largest block here is 201 by 61 pixels, 6 + 61 * 4 * 26 = 6350 bytes, far below the size
    // limit.
    std::vector<uint8_t> block(ImageSize(x1, y1, x2, y2));
    ASSERT_EQ(GraphResult(), kOk);
    GetImage(x1, y1, x2, y2, block.data());
    const std::vector<uint8_t> want = model_.GetImage(x1, y1, x2, y2);
    ASSERT_EQ(block, want) << "block " << n << " of (" << x1 << "," << y1 << ")-(" << x2 << ","
                           << y2 << ")";
    // The shift up and left makes many blocks straddle the top and left edges as well as the other
    // two.
    const int x = Coordinate(Video::kWidth) - 100, y = Coordinate(Video::kHeight) - 30;
    const bool exclusiveOr = rng_() % 2 == 0;
    PutImage(x, y, block.data(), exclusiveOr ? kXorPut : kCopyPut);
    model_.PutImage(x, y, want, exclusiveOr);
    const std::string difference = Difference();
    ASSERT_EQ(difference, "") << "block " << n << " of (" << x1 << "," << y1 << ")-(" << x2 << ","
                              << y2 << ") put at (" << x << "," << y << ")"
                              << (exclusiveOr ? " xor" : " copy");
  }
}

}  // namespace
}  // namespace veltrane::screen::kernel
