#include "controls/number_line.h"

#include "screen/strings.h"

namespace veltrane::controls {

NumberLine::NumberLine(int x, int y, int16_t& target_, int cells, uint16_t lineFlags_)
    : NumberLine(x, y, &target_, TargetKind::kInt16, target_, cells, lineFlags_) {}

NumberLine::NumberLine(int x, int y, int32_t& target_, int cells, uint16_t lineFlags_)
    : NumberLine(x, y, &target_, TargetKind::kInt32, target_, cells, lineFlags_) {}

// The buffer is a member of this type and so does not exist yet while the
// base is built: the base starts from the same decimal text and is bound
// to the buffer once it is there.
NumberLine::NumberLine(int x, int y, void* target_, TargetKind kind, int32_t value, int cells,
                       uint16_t lineFlags_)
    : InputLine(x, y, nullptr, screen::IntToStr(value), cells, lineFlags_),
      buffer(screen::IntToStr(value)),
      target(target_),
      targetKind(kind) {
  data = &buffer;
}

void NumberLine::SaveData() {
  InputLine::SaveData();
  if (!stored) return;
  const int32_t n = screen::StrToLong(text);
  if (targetKind == TargetKind::kInt16)
    *static_cast<int16_t*>(target) = static_cast<int16_t>(n);
  else
    *static_cast<int32_t*>(target) = n;
}

}  // namespace veltrane::controls
