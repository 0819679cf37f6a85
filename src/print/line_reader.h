// The source file of a print job read as a text file through DOS, a line at
// a time in pieces of at most 255 bytes. A line ends with CR LF, LF or CR;
// a longer line comes as several pieces, of which only the last is marked
// as ending the line, so no byte of the file is lost.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltrane::print {

class LineReader {
 public:
  static constexpr size_t kMaxPiece = 255;

  // Reads the DOS file `handle`, which stays the caller's to close.
  explicit LineReader(uint16_t handle) : handle_(handle) {}

  // The next piece of the current line, without its line end; `lineEnded`
  // says whether the line ends after it. At the end of the file the piece
  // is empty and ends the line. False on a read error.
  bool Read(std::string& piece, bool& lineEnded);
  // No byte is left to read (a read error counts as the end).
  bool AtEnd();

 private:
  // The next byte without taking it: -1 at the end, -2 on a read error.
  int Peek();

  uint16_t handle_;
  std::array<uint8_t, 4096> buffer_{};
  uint32_t size_ = 0;
  uint32_t next_ = 0;
  bool failed_ = false;
};

}  // namespace veltrane::print
