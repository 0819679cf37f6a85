#include "debug/debug_window.h"

#include "platform/gb2312_codec.h"
#include "screen/text_output.h"
#include "views/mouse.h"

namespace veltrane::debug {

namespace {
views::Rect BoundsFor(int x, int y, int columns, int rows) {
  x = x / 8 * 8;
  return views::Rect{static_cast<int16_t>(x), static_cast<int16_t>(y),
                     static_cast<int16_t>(x + DebugWindow::kTextLeft * 2 + columns * 8 - 1),
                     static_cast<int16_t>(y + DebugWindow::kTextTop + rows * 16 + 7)};
}
}  // namespace

DebugWindow::DebugWindow(Debugger& debugger, int x, int y, int columns, int rows,
                         const std::string& title)
    : views::Window(BoundsFor(x, y, columns, rows), title, true),
      debugger_(debugger),
      columns_(columns),
      rows_(rows) {
  options |= views::opt::kAligned;
}

void DebugWindow::Draw() {
  views::Window::Draw();
  DrawCells();
}

bool DebugWindow::CellAt(views::Point where, int& column, int& row) const {
  const int x = where.x - (bounds.x1 + kTextLeft);
  const int y = where.y - (bounds.y1 + kTextTop);
  if (x < 0 || y < 0) return false;
  column = x / 8;
  row = y / 16;
  return column < columns_ && row < rows_;
}

void DebugWindow::Put(int column, int row, const std::string& text, uint8_t attribute) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  views::HideMouse();
  screen::PutText(CellX(column) / 8, CellY(row), text.substr(0, static_cast<size_t>(columns_ - column)),
                  attribute);
  views::ShowMouse();
}

void DebugWindow::PutRow(int row, const std::string& text, uint8_t attribute) {
  std::string line = text.substr(0, static_cast<size_t>(columns_));
  line.resize(static_cast<size_t>(columns_), ' ');
  Put(0, row, line, attribute);
}

void DebugWindow::PutNothingLoaded() {
  for (int r = 0; r < rows_; ++r) PutRow(r, "", kText);
  Put(1, 0, platform::Gb("没有装入程序"), kDim);
}

}  // namespace veltrane::debug
