#include "screen/text_output.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine.h"
#include "platform/video.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"

namespace veltrane::screen {

namespace {

constexpr int kGlyphRows = 16;
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kSequencerData = 0x3C5;
constexpr uint8_t kMapMaskRegister = 2;

// One row byte, bit 7 on x, in the kernel's colour and write mode; clear
// bits are skipped. It is the line from (x + 7, y) to (x, y) in the row's
// glyph pattern, drawn in one write; callers set the line style that
// line would have left.
void DrawRowByte(int x, int y, uint8_t row) { kernel::GlyphRow(x, y, row); }

void DrawDoubleByte(int x, int y, uint8_t lead, uint8_t trail) {
  uint8_t glyph[kGlyphBytes];
  GetGlyph(lead, trail, glyph);
  for (int r = 0; r < kGlyphRows; ++r) {
    DrawRowByte(x, y + r, glyph[2 * r]);
    DrawRowByte(x + 8, y + r, glyph[2 * r + 1]);
  }
}

uint8_t Byte(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The opaque cells of one call. With the adapter in its plain write state
// a run of neighbouring cells goes straight into the framebuffer a pixel
// row at a time, which leaves exactly the pixels of the plane-by-plane
// writes; otherwise the plane writes are made. Either way the map mask is
// left selecting plane 3, as the planes were last written.
class CellWriter {
 public:
  CellWriter() : machine_(platform::Machine::Current()), plain_(machine_.video.PlainWrites()) {}
  ~CellWriter() {
    Flush();
    if (!wrote_) return;
    machine_.ports.Out(kSequencerIndex, kMapMaskRegister);
    machine_.ports.Out(kSequencerData, 0x08);
  }
  CellWriter(const CellWriter&) = delete;
  CellWriter& operator=(const CellWriter&) = delete;

  void Put(int column, int y, const uint8_t rows[kGlyphRows], uint8_t attribute) {
    using platform::Video;
    if (column < 0 || column >= Video::kBytesPerRow) return;
    if (y + kGlyphRows <= 0 || y >= Video::kHeight) return;
    wrote_ = true;
    if (plain_) {
      std::copy(rows, rows + kGlyphRows, JoinRun(column, y));
      attributes_[static_cast<size_t>(count_)] = attribute;
      Joined(1);
      return;
    }
    PutPlanes(column, y, rows, attribute);
  }

  // Single-byte characters in the cells from `column` on, one attribute
  // each; in the plain state, with all of them on the screen, they join the
  // run together.
  void PutSingles(int column, int y, const char* chars, int n, const uint8_t* attributes) {
    using platform::Video;
    const bool inside = column >= 0 && column + n <= Video::kBytesPerRow && y >= 0 &&
                        y + kGlyphRows <= Video::kHeight;
    if (!plain_ || !inside) {
      for (int i = 0; i < n; ++i)
        Put(column + i, y, RomGlyph(static_cast<uint8_t>(chars[i])), attributes[i]);
      return;
    }
    if (n <= 0) return;
    wrote_ = true;
    // The run ends at the screen's right edge at the latest, so it has room.
    uint8_t* to = JoinRun(column, y);
    for (int i = 0; i < n; ++i, to += kGlyphRows)
      std::memcpy(to, RomGlyph(static_cast<uint8_t>(chars[i])), kGlyphRows);
    std::memcpy(&attributes_[static_cast<size_t>(count_)], attributes, static_cast<size_t>(n));
    Joined(n);
  }

  // The left (half 0) or right (half 1) 8 columns of a two-byte glyph.
  void PutHalf(int column, int y, const uint8_t glyph[kGlyphBytes], int half, uint8_t attribute) {
    uint8_t rows[kGlyphRows];
    for (int r = 0; r < kGlyphRows; ++r) rows[r] = glyph[2 * r + half];
    Put(column, y, rows, attribute);
  }

 private:
  // Outside the plain state: the cell's bytes plane by plane. Kept out of
  // line, so the plain path of a run of cells stays small.
  [[gnu::noinline]] void PutPlanes(int column, int y, const uint8_t rows[kGlyphRows],
                                   uint8_t attribute) {
    using platform::Video;
    for (int plane = 0; plane < 4; ++plane) {
      machine_.ports.Out(kSequencerIndex, kMapMaskRegister);
      machine_.ports.Out(kSequencerData, static_cast<uint8_t>(1 << plane));
      const bool fore = attribute & (1 << plane);
      const bool back = attribute & (1 << (plane + 4));
      for (int r = 0; r < kGlyphRows; ++r) {
        uint8_t value = 0;
        if (fore && back)
          value = 0xFF;
        else if (fore)
          value = rows[r];
        else if (back)
          value = static_cast<uint8_t>(~rows[r]);
        // Rows past either screen edge fall outside the planes.
        const int row = y + r;
        if (row >= 0 && row < Video::kHeight)
          machine_.video.WritePlanes(static_cast<uint32_t>(Video::kBytesPerRow * row + column),
                                     value);
      }
    }
  }

  // Where the rows of a cell at (column, y) go: the run goes on there, or
  // what was gathered is written and a new run starts.
  uint8_t* JoinRun(int column, int y) {
    if (count_ > 0 && (y != y_ || column != column_ + count_)) Flush();
    if (count_ == 0) {
      column_ = column;
      y_ = y;
    }
    return &bits_[static_cast<size_t>(count_) * kGlyphRows];
  }
  // n cells were put where JoinRun said; a run as wide as the screen goes out.
  void Joined(int n) {
    count_ += n;
    if (count_ == platform::Video::kBytesPerRow) Flush();
  }

  void Flush() {
    if (count_ == 0) return;
    machine_.video.WriteColourCells(column_, y_, kGlyphRows, count_, bits_.data(), kGlyphRows,
                                    attributes_.data());
    count_ = 0;
  }

  platform::Machine& machine_;
  const bool plain_;
  bool wrote_ = false;
  // The run of cells not yet written: columns column_ .. column_ + count_ - 1.
  int column_ = 0, y_ = 0, count_ = 0;
  std::array<uint8_t, platform::Video::kBytesPerRow * kGlyphRows> bits_;
  std::array<uint8_t, platform::Video::kBytesPerRow> attributes_;
};

}  // namespace

bool IsDoubleByte(const std::string& s, size_t i) {
  if (i + 1 >= s.size()) return false;
  const uint8_t lead = Byte(s, i), trail = Byte(s, i + 1);
  return lead >= 0xA1 && lead <= 0xF9 && trail >= 0xA0 && trail <= 0xFE;
}

void PutAsciiChar(int x, int y, uint8_t c) {
  const uint8_t* rows = RomGlyph(c);
  for (int r = 0; r < kGlyphRows; ++r) DrawRowByte(x, y + r, rows[r]);
  kernel::SetLineStyle(kernel::kUserLine, kernel::GlyphRowPattern(rows[kGlyphRows - 1]), 1);
}

void OutText(int x, int y, const std::string& text, int colour) {
  kernel::SetColor(colour);
  for (size_t i = 0; i < text.size();) {
    const int left = x + 8 * static_cast<int>(i);
    if (IsDoubleByte(text, i)) {
      DrawDoubleByte(left, y, Byte(text, i), Byte(text, i + 1));
      i += 2;
    } else {
      PutAsciiChar(left, y, Byte(text, i));
      i += 1;
    }
  }
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
}

void OutTextShadow(int x, int y, const std::string& text, int shadowColour, int faceColour) {
  OutText(x + 1, y + 1, text, shadowColour);
  OutText(x, y, text, faceColour);
}

void OutTextBold(int x, int y, const std::string& text, int face, int edge) {
  OutText(x + 1, y, text, edge);
  OutText(x, y, text, face);
}

void OutHotText(int x, int y, const std::string& text, int colour, int hotColour) {
  std::string shown;
  for (char c : text)
    if (c != '~') shown += c;
  OutText(x, y, shown, colour);

  // A part still open at the end (an unpaired last "~") is left as drawn.
  bool inside = false;
  int count = 0, partStart = 0;
  std::string part;
  for (char c : text) {
    if (c == '~') {
      if (inside) {
        OutText(x + 8 * partStart, y, part, hotColour);
      } else {
        part.clear();
        partStart = count;
      }
      inside = !inside;
    } else {
      ++count;
      if (inside) part += c;
    }
  }
}

void PutCell(int column, int y, const uint8_t rows[16], uint8_t attribute) {
  CellWriter cells;
  cells.Put(column, y, rows, attribute);
}

void PutText(int column, int y, const std::string& text, uint8_t attribute) {
  CellWriter cells;
  for (size_t i = 0; i < text.size();) {
    const int cell = column + static_cast<int>(i);
    if (IsDoubleByte(text, i)) {
      uint8_t glyph[kGlyphBytes];
      GetGlyph(Byte(text, i), Byte(text, i + 1), glyph);
      cells.PutHalf(cell, y, glyph, 0, attribute);
      cells.PutHalf(cell + 1, y, glyph, 1, attribute);
      i += 2;
    } else {
      cells.Put(cell, y, RomGlyph(Byte(text, i)), attribute);
      i += 1;
    }
  }
}

void PutTextSlice(int column, int y, int first, int count, const std::string& text,
                  const uint8_t* attributes) {
  // Positions are 1-based here; IsDoubleByte takes 0-based ones.
  const int length = static_cast<int>(text.size());
  auto isDouble = [&](int k) { return k >= 1 && IsDoubleByte(text, static_cast<size_t>(k - 1)); };
  auto attribute = [&](int k) { return attributes[k - 1]; };
  auto cellOf = [&](int k) { return column + k - first; };
  const int end = first + count;  // one past the last position shown

  CellWriter cells;
  uint8_t glyph[kGlyphBytes];
  auto fetch = [&](int p) { GetGlyph(Byte(text, p - 1), Byte(text, p), glyph); };

  int k = 1;
  while (k < first - 1) k += isDouble(k) ? 2 : 1;
  if (k == first - 1) {
    // A character straddling the left edge shows its right half.
    if (isDouble(k)) {
      if (count > 0 && first <= kSliceAttributes) {
        fetch(k);
        cells.PutHalf(column, y, glyph, 1, attribute(k + 1));
      }
      k += 2;
    } else {
      k += 1;
    }
  }
  while (k < end && k <= kSliceAttributes) {
    if (k > length) {
      cells.Put(cellOf(k), y, RomGlyph(' '), attribute(k));
      k += 1;
    } else if (isDouble(k)) {
      // One cut by the right edge shows its left half only.
      fetch(k);
      cells.PutHalf(cellOf(k), y, glyph, 0, attribute(k));
      if (k < end - 1 && k + 1 <= kSliceAttributes)
        cells.PutHalf(cellOf(k + 1), y, glyph, 1, attribute(k + 1));
      k += 2;
    } else {
      // The single-byte characters up to the next two-byte one or the end.
      const int stop = std::min({end, kSliceAttributes + 1, length + 1});
      int n = 1;
      while (k + n < stop && !isDouble(k + n)) ++n;
      cells.PutSingles(cellOf(k), y, text.data() + (k - 1), n, attributes + (k - 1));
      k += n;
    }
  }
}

}  // namespace veltrane::screen
