#include "controls/progress_window.h"

#include <algorithm>
#include <cmath>

#include "controls/button.h"
#include "controls/dialog.h"
#include "controls/label.h"
#include "platform/gb2312_codec.h"
#include "screen/drawing.h"
#include "screen/strings.h"
#include "views/commands.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace {
constexpr uint8_t kLabelColour = 0x70;  // black on the dialog grey
constexpr int kBarMargin = 3;
}  // namespace

std::string ProgressWindow::PercentText(double f) {
  return screen::IntToStr(static_cast<int32_t>(std::lround(f * 100))) + "%";
}

ProgressWindow::ProgressWindow(const std::string& title, const std::string& text, double f)
    : Window(DialogRect(kWidth, kHeight), title, true) {
  f = std::clamp(f, 0.0, 1.0);
  filled = static_cast<int16_t>(CellsFor(f));
  textLabel = new Label(0, 20, 30, text, kLabelColour);
  Insert(textLabel);
  percentLabel = new Label(0, 280, 60, PercentText(f), kLabelColour);
  Insert(percentLabel);
  // Inserted last, so it is current: the only control that takes the focus.
  Insert(new Button(120, 90, 180, 110, platform::Gb("中止"), 0, cmd::kCancel));
  MoveTo(origin.x, origin.y);
  Centre();
}

void ProgressWindow::MoveTo(int x, int y) {
  Window::MoveTo(x, y);
  views::RectAssign(barRect, bounds.x1 + 20, bounds.y1 + 55, bounds.x1 + 20 + kCellPitch * cells,
                    bounds.y1 + 75);
}

void ProgressWindow::DrawBarPanel() {
  screen::GreyPanel(barRect.x1 - kBarMargin, barRect.y1 - kBarMargin, barRect.x2 + kBarMargin,
                    barRect.y2 + kBarMargin, 0);
}

void ProgressWindow::DrawCells(int from, int to) {
  for (int i = from; i <= to; ++i) {
    const int x = barRect.x1 + kCellPitch * (i - 1);
    screen::FillBox(x, barRect.y1, x + kCellPitch - 2, barRect.y2, kCellColour);
  }
}

void ProgressWindow::Draw() {
  views::HideMouse();
  Window::Draw();
  views::HideMouse();
  DrawBarPanel();
  DrawCells(1, filled);
  views::ShowMouse();
}

void ProgressWindow::ShowFraction(double f) {
  f = std::min(f, 1.0);
  const int n = CellsFor(f);
  if (n > filled) {
    views::HideMouse();
    DrawCells(filled + 1, n);
    views::ShowMouse();
    percentLabel->SetText(PercentText(f));
    filled = static_cast<int16_t>(n);
  } else if (1 - f < 0.01) {
    percentLabel->SetText(PercentText(f));
  }
}

void ProgressWindow::ResetProgress() {
  filled = 0;
  views::HideMouse();
  DrawBarPanel();
  views::ShowMouse();
  percentLabel->SetText("0%");
}

}  // namespace veltrane::controls
