#include "controls/progress_bar.h"

#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace {
// Fractions such as 29/100 land a hair below the whole percent they stand
// for; truncating that would show one percent less than reached.
constexpr double kTruncationSlack = 1e-9;
}  // namespace

ProgressBar::ProgressBar(int x, int y, int width, int height, uint16_t barFlags_)
    : barFlags(barFlags_) {
  options = views::opt::kNotFocusable;
  focused = 0;
  size = views::Point{static_cast<int16_t>(width), static_cast<int16_t>(height)};
  MoveTo(x, y);
}

ProgressBar::~ProgressBar() { RestoreUnder(); }

void ProgressBar::RestoreUnder() {
  if (savedUnder == nullptr) return;
  views::HideMouse();
  screen::RestoreRectFromHeap(bounds.x1, bounds.y1, savedUnder, savedSize);
  views::ShowMouse();
}

int ProgressBar::FillEnd(int p) const { return bounds.x1 + (size.x - 2) * p / 100 + 1; }

// Nothing is filled at 0 percent: the fill's formula would otherwise paint
// one red column into an empty bar.
void ProgressBar::DrawFill(int oldPercent) {
  const int y1 = bounds.y1 + 1, y2 = bounds.y2 - 1;
  if (percent > 0) screen::FillBox(bounds.x1 + 1, y1, FillEnd(percent), y2, kFillColour);
  if (percent < oldPercent && (barFlags & bar::kFramed)) {
    const int from = percent > 0 ? FillEnd(percent) + 1 : bounds.x1 + 1;
    screen::FillBox(from, y1, FillEnd(oldPercent), y2, kFrameColour);
  }
}

void ProgressBar::Draw() {
  views::HideMouse();
  if ((barFlags & bar::kSaveUnder) && savedUnder == nullptr)
    savedUnder = screen::SaveRectToHeap(bounds.x1, bounds.y1, bounds.x2, bounds.y2, savedSize);
  if (barFlags & bar::kFramed)
    screen::ThinPanel(bounds.x1, bounds.y1, bounds.x2, bounds.y2, 0, kFrameColour);
  DrawFill(0);
  views::ShowMouse();
}

void ProgressBar::SetFraction(double f) {
  if (!(f >= 0 && f <= 1)) return;
  // Non-negative here, so truncation is the floor.
  const auto p = static_cast<int16_t>(f * 100 + kTruncationSlack);
  if (p == percent) return;
  const int old = percent;
  percent = p;
  views::HideMouse();
  DrawFill(old);
  views::ShowMouse();
}

}  // namespace veltrane::controls
