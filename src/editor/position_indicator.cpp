/*
 * Formats a line number, a column and a changed flag into padded text and paints it over a filled
 * panel. Draw paints both, while Set repaints the text alone. Both hide the mouse around the
 * drawing; DrawText leaves that to its caller.
 */
#include "editor/position_indicator.h"

#include "screen/drawing.h"
#include "screen/text_output.h"
#include "views/mouse.h"

namespace veltrane::editor {

namespace {
constexpr size_t kTextLength = 10;
constexpr size_t kLineWidth = 5;
}  // namespace

PositionIndicator::PositionIndicator(int x, int y) {
  options = views::opt::kNotFocusable;
  size = views::Point{kWidth, kHeight};
  MoveTo(x, y);
}

std::string PositionIndicator::Text(uint8_t dirty, int line, int column) {
  std::string number = std::to_string(line);
  if (number.size() < kLineWidth) number.insert(0, kLineWidth - number.size(), ' ');
  std::string s = number + ":" + std::to_string(column);
  // The padding overwrites leftovers, since Set does not repaint the panel: going from column 10
  // to 9 must clear the old 0.
  if (s.size() < kTextLength) s.resize(kTextLength, ' ');
  if (dirty == 1) s[kTextLength - 1] = '*';
  return s;
}

void PositionIndicator::Draw() {
  views::HideMouse();
  screen::ThinPanel(bounds.x1, bounds.y1, bounds.x2, bounds.y2, 0, kFill);
  DrawText();
  views::ShowMouse();
}

void PositionIndicator::DrawText() {
  // x is divided into eight-pixel cells while y stays unscaled: x1 = 16 gives 3.
  screen::PutText(bounds.x1 / 8 + 1, bounds.y1 + 1, Text(dirty, line, column), kAttribute);
}

void PositionIndicator::Set(uint8_t dirty_, int line_, int column_) {
  if (dirty_ == dirty && line_ == line && column_ == column) return;
  dirty = dirty_;
  line = line_;
  column = column_;
  views::HideMouse();
  DrawText();
  views::ShowMouse();
}

}  // namespace veltrane::editor
