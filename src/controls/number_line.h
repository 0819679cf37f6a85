// An input line bound to a 16-bit or a 32-bit integer: it edits the
// number's decimal text in a buffer of its own and, when the dialog ends
// with OK and the text was accepted, converts it back into the integer.
#pragma once

#include <cstdint>
#include <string>

#include "controls/input_line.h"

namespace veltrane::controls {

enum class TargetKind : uint8_t { kInt16 = 1, kInt32 = 2 };

class NumberLine : public InputLine {
 public:
  NumberLine(int x, int y, int16_t& target, int cells, uint16_t lineFlags);
  NumberLine(int x, int y, int32_t& target, int cells, uint16_t lineFlags);

  // The text goes into `buffer` (or the range error shows); an accepted
  // text is then stored into the integer, a 16-bit one keeping the low 16
  // bits of the number.
  void SaveData() override;

  std::string buffer;
  void* target = nullptr;
  TargetKind targetKind = TargetKind::kInt32;

 private:
  NumberLine(int x, int y, void* target, TargetKind kind, int32_t value, int cells,
             uint16_t lineFlags);
};

}  // namespace veltrane::controls
