#include "app/insert_indicator.h"

#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "screen/text_output.h"
#include "views/mouse.h"

namespace veltrane::app {

InsertIndicator* TheInsertIndicator = nullptr;

InsertIndicator::InsertIndicator() : shownInsertMode(ReadInsertBit()) {
  const int maxX = screen::kernel::MaxX();
  const int maxY = screen::kernel::MaxY();
  size = views::Point{kWidth, kHeight};
  MoveTo(maxX - kWidth, maxY - kHeight);
}

uint8_t InsertIndicator::ReadInsertBit() {
  return (platform::Machine::Current().keyboard.ShiftFlags() & kInsertBit) != 0 ? 1 : 0;
}

void InsertIndicator::Draw() {
  shownInsertMode = ReadInsertBit();
  const int x1 = bounds.x1, y1 = bounds.y1, x2 = bounds.x2, y2 = bounds.y2;
  views::HideMouse();
  screen::GreyThinPanel(x1, y1, x2, y2, 1);
  screen::GreyThinPanel(x1 + 4, y1 + 2, x2 - 4, y2 - 2, 0);
  screen::OutTextShadow(x1 + 9, y1 + 3, platform::Gb(shownInsertMode ? "插入" : "改写"), 0, 10);
  views::ShowMouse();
}

uint8_t InsertIndicator::CheckInsert() {
  const uint8_t now = ReadInsertBit();
  if (now != shownInsertMode) Draw();
  return now;
}

}  // namespace veltrane::app
