// What the terminal window shows of the serial line: received bytes become
// text in a scroll-back of whole lines, by the rules of a plain terminal,
// the text-mode settings and a subset of the VT100/ANSI sequences. CR
// returns to the start of the line (and also ends it with "add a line
// feed"), LF goes to the next line, BS steps back one character, TAB goes
// to the next multiple of 8, BEL is counted and shows nothing; every other
// control byte is shown as "^X". A GB2312 pair is one character, even when
// its two bytes arrive in two reads; a byte >= 80h that is not half of a
// pair is shown as "<XX>" so it can never pair with its neighbour. With
// "force 7 bits" bit 7 of every received byte is cleared first.
//
// Sequences (ESC [ params final): cursor up, down, forward, back (A B C D),
// next and previous line (E F), to a column (G), to a row (d), to a row
// and column (H f, counted from the top of the screen: the newest
// `ScreenRows` lines), erase in display (J 0 1 2 3) and in line (K 0 1 2),
// save and restore the cursor (s u, ESC 7 ESC 8) and SGR colours (m): the
// eight ANSI colours on the PC's (black 0, red 4, green 2, yellow 6, blue
// 1, magenta 5, cyan 3, white 7), bold or 90..97 giving the bright one,
// 40..47 and 100..107 the background, 7 reverse, 0 / 39 / 49 the defaults.
// Other sequences are taken whole and show nothing.
//
// In hex view every byte shows as two hex digits and a blank, 16 a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "comm/comm_settings.h"

namespace veltrane::comm {

class TerminalScreen {
 public:
  static constexpr size_t kScrollBackLines = 2000;
  // A line longer than this (a board that never ends a line) goes on in a
  // new one, so memory stays bounded.
  static constexpr size_t kMaxLineBytes = 4096;
  static constexpr uint8_t kDefaultAttribute = 0x07;  // light grey on black
  static constexpr size_t kHexPerLine = 16;

  TerminalScreen();

  // Received (or locally echoed) bytes, under the receive settings.
  void Feed(const uint8_t* bytes, size_t n, const AsciiSettings& settings);
  void Feed(const std::string& bytes, const AsciiSettings& settings) {
    Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), settings);
  }

  // The lines, oldest first.
  const std::deque<std::string>& Lines() const { return lines_; }
  // Each line's cell attributes (foreground low nibble, background high),
  // one a byte of its line.
  const std::deque<std::string>& Attributes() const { return attrs_; }
  // The cursor: its line (an index into Lines) and byte column.
  size_t CursorLine() const { return row_; }
  size_t Column() const { return column_; }
  uint32_t Bells() const { return bells_; }
  // Counts every change, so a view knows when to repaint.
  uint32_t Version() const { return version_; }
  // The attribute new text gets now.
  uint8_t Attribute() const;

  // How many of the newest lines cursor addressing counts as the screen.
  void SetScreenRows(size_t rows) { screenRows_ = rows == 0 ? 1 : rows; }
  size_t ScreenRows() const { return screenRows_; }

  void SetHexView(bool on);
  bool HexView() const { return hex_; }

  struct Row {
    std::string text;
    std::string attrs;
    bool continued = false;  // goes on from the row above (a wrapped line)
  };
  // The `height` screen rows that end `skip` rows above the newest one, each
  // at most `width` bytes: with `wrap` a long line takes as many rows as it
  // needs (never splitting a pair), else it is cut at the width. Fewer rows
  // when the scroll-back holds fewer.
  std::vector<Row> Cells(size_t width, size_t height, bool wrap, size_t skip = 0) const;
  // The same, the text alone.
  std::vector<std::string> Rows(size_t width, size_t height, bool wrap, size_t skip = 0) const;
  // How many screen rows the whole scroll-back takes.
  size_t RowCount(size_t width, bool wrap) const;
  // Where the cursor is among the rows Cells(width, height, wrap) gives;
  // false when it is not among them.
  bool CursorCell(size_t width, size_t height, bool wrap, size_t& row, size_t& col) const;

 private:
  enum class State : uint8_t { kText, kEscape, kCsi, kCharset };

  void Put(const std::string& cell);
  void NewLine();
  void Byte(uint8_t b, const AsciiSettings& settings);
  void HexByte(uint8_t b);
  void Escape(uint8_t b);
  void Csi(uint8_t b);
  void Sgr();
  int Param(size_t i, int otherwise) const;
  size_t ScreenTop() const;
  void GoTo(size_t line, size_t column);
  void EraseLine(size_t line, size_t from, size_t to);
  void TrimScrollBack();

  std::deque<std::string> lines_;
  std::deque<std::string> attrs_;
  size_t row_ = 0;
  size_t column_ = 0;
  int pendingLead_ = -1;  // a lead byte waiting for its trail byte
  uint32_t bells_ = 0;
  uint32_t version_ = 0;
  size_t screenRows_ = 24;

  State state_ = State::kText;
  std::vector<int> params_;
  bool paramStarted_ = false;
  uint8_t fg_ = 7, bg_ = 0;
  bool bold_ = false, reverse_ = false;
  size_t savedLine_ = 0, savedColumn_ = 0;

  bool hex_ = false;
  size_t hexCount_ = 0;
};

// Whether byte `p` of a line (or of a row cut from one at a character) is
// the second byte of a GB2312 pair.
bool IsTrailAt(const std::string& line, size_t p);

// The pieces `width` bytes wide a line takes on screen (at least one), cut
// so that no GB2312 pair is split.
std::vector<std::string> WrapLine(const std::string& line, size_t width);

// The PC colour of ANSI colour 0..7.
uint8_t PcColour(int ansi);

}  // namespace veltrane::comm
