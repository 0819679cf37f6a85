// What the terminal window shows of the serial line: received bytes become
// text in a scroll-back of whole lines, by the rules of a plain terminal
// and the text-mode settings. CR returns to the start of the line (and also
// ends it with "add a line feed"), LF starts a new line, BS steps back one
// character, TAB goes to the next multiple of 8, BEL is counted and shows
// nothing; every other control byte is shown as "^X". A GB2312 pair is one
// character, even when its two bytes arrive in two reads; a byte >= 80h
// that is not half of a pair is shown as "<XX>" so it can never pair with
// its neighbour. With "force 7 bits" bit 7 of every received byte is
// cleared first.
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

  TerminalScreen();

  // Received (or locally echoed) bytes, under the receive settings.
  void Feed(const uint8_t* bytes, size_t n, const AsciiSettings& settings);
  void Feed(const std::string& bytes, const AsciiSettings& settings) {
    Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), settings);
  }

  // The lines, oldest first; the last is the one being written.
  const std::deque<std::string>& Lines() const { return lines_; }
  size_t Column() const { return column_; }
  uint32_t Bells() const { return bells_; }
  // Counts every change, so a view knows when to repaint.
  uint32_t Version() const { return version_; }

  // The `height` screen rows that end `skip` rows above the newest one, each
  // at most `width` bytes: with `wrap` a long line takes as many rows as it
  // needs (never splitting a pair), else it is cut at the width. Fewer rows
  // when the scroll-back holds fewer.
  std::vector<std::string> Rows(size_t width, size_t height, bool wrap, size_t skip = 0) const;
  // How many screen rows the whole scroll-back takes.
  size_t RowCount(size_t width, bool wrap) const;

 private:
  void Put(const std::string& cell);
  void NewLine();
  void Byte(uint8_t b, const AsciiSettings& settings);

  std::deque<std::string> lines_;
  size_t column_ = 0;
  int pendingLead_ = -1;  // a lead byte waiting for its trail byte
  uint32_t bells_ = 0;
  uint32_t version_ = 0;
};

// The pieces `width` bytes wide a line takes on screen (at least one), cut
// so that no GB2312 pair is split.
std::vector<std::string> WrapLine(const std::string& line, size_t width);

}  // namespace veltrane::comm
