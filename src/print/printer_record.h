// What the print engine sends to each kind of printer: the strings that
// start a job, a page and a line and end them, and the sequences that turn
// the text's highlights (ESC "1" .. "8") on and off. Every string goes out
// byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrane::print {

struct Highlight {
  std::string on;
  std::string off;
};

struct PrinterRecord {
  static constexpr int kHighlights = 7;  // highlight numbers 1..7

  uint8_t initCount = 0;
  std::vector<std::string> initStrings;
  // Entry k - 1 for highlight k; an empty pair sends nothing.
  std::array<Highlight, kHighlights> highlights;
  // Highlight number (0 normal) for ESC followed by "1" .. "8".
  std::array<uint8_t, 8> digitMap{};
  std::string pageStart;
  std::string pageEnd;
  std::string lineEnd;
  std::string documentEnd;
};

// The record of printer type 1 (EPSON), 2 (HP laser), 3 (plain text) or
// 4 (PostScript); any other number is taken as plain text.
const PrinterRecord& RecordFor(uint8_t printerType);

}  // namespace veltrane::print
