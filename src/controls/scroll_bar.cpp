#include "controls/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "screen/colours.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "views/commands.h"
#include "views/keys.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace {
using colour::kBlack;
using key::kCtrlEnd;
using key::kCtrlHome;
using key::kCtrlPgDn;
using key::kCtrlPgUp;
using key::kDown;
using key::kEnd;
using key::kHome;
using key::kLeft;
using key::kPgDn;
using key::kPgUp;
using key::kRight;
using key::kUp;
namespace kernel = screen::kernel;

constexpr int kTrackColour = 3;  // cyan

// Grow modes: a vertical bar keeps to its owner's right edge and grows in
// height, a horizontal one keeps to the bottom edge and grows in width.
constexpr uint8_t kVerticalGrow =
    views::grow::kLeftWithRight | views::grow::kWidth | views::grow::kHeight;  // 13
constexpr uint8_t kHorizontalGrow =
    views::grow::kTopWithBottom | views::grow::kWidth | views::grow::kHeight;  // 14

long double Clamp01(long double v) { return std::clamp<long double>(v, 0.0L, 1.0L); }

int16_t Round(long double v) { return static_cast<int16_t>(std::lround(v)); }

uint16_t KeyCommand(bool vertical, uint16_t key) {
  if (vertical) {
    switch (key) {
      case kUp:
        return cmd::kScrollUp;
      case kDown:
        return cmd::kScrollDown;
      case kPgUp:
        return cmd::kScrollPageUp;
      case kPgDn:
        return cmd::kScrollPageDown;
      case kCtrlHome:
        return cmd::kScrollTop;
      case kCtrlEnd:
        return cmd::kScrollBottom;
      case kCtrlPgUp:
        return cmd::kScrollCtrlPageUp;
      case kCtrlPgDn:
        return cmd::kScrollCtrlPageDown;
      default:
        return 0;
    }
  }
  switch (key) {
    case kLeft:
      return cmd::kScrollLeft;
    case kRight:
      return cmd::kScrollRight;
    case kHome:
      return cmd::kScrollHome;
    case kEnd:
      return cmd::kScrollEnd;
    default:
      return 0;
  }
}
}  // namespace

ScrollBar::ScrollBar(bool isVertical, int x, int y, int width, int height, long double v) {
  options |= views::opt::kNotFocusable;
  vertical = isVertical ? 1 : 0;
  growMode = isVertical ? kVerticalGrow : kHorizontalGrow;
  value = Clamp01(v);
  SetBounds(x, y, width, height);
}

void ScrollBar::SetBounds(const views::Rect& r) { SetBounds(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); }

void ScrollBar::SetBounds(int x, int y, int width, int height) {
  origin = views::Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  size = views::Point{static_cast<int16_t>(width), static_cast<int16_t>(height)};
  thickness = static_cast<int16_t>(vertical ? width : height);
  MoveTo(x, y);
  const int trackLength = vertical ? track.y2 - track.y1 : track.x2 - track.x1;
  travel = static_cast<int16_t>(trackLength - thickness);
  thumbPos = shownPos = Round(travel * value);
}

void ScrollBar::MoveTo(int x, int y) {
  View::MoveTo(x, y);
  const int t = thickness;
  const int w = size.x;
  const int h = size.y;
  views::RectAssign(arrow1, x + 1, y + 1, x + t, y + t);
  if (vertical) {
    views::RectAssign(arrow2, x + 1, y + h - t + 1, x + t, y + h);
    views::RectAssign(track, x + 1, y + t + 2, x + t, y + h - t - 1);
  } else {
    views::RectAssign(arrow2, x + w - t + 1, y + 1, x + w, y + t);
    views::RectAssign(track, x + t + 2, y + 1, x + w - t - 1, y + t);
  }
}

void ScrollBar::GrowBy(int dx, int dy) {
  View::GrowBy(dx, dy);
  SetBounds(origin.x, origin.y, size.x, size.y);
}

void ScrollBar::SetValue(long double v) {
  value = Clamp01(v);
  thumbPos = Round(travel * value);
  if (thumbPos != shownPos) {
    views::HideMouse();
    DrawThumb();
    views::ShowMouse();
  }
  shownPos = thumbPos;
}

long double ScrollBar::FractionAt(int pos) const {
  const int start = vertical ? track.y1 : track.x1;
  return static_cast<long double>(pos - start) / (travel + thickness);
}

void ScrollBar::Draw() {
  views::HideMouse();
  kernel::SetWriteMode(kernel::kCopyPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  screen::GreyPanel(arrow1.x1, arrow1.y1, arrow1.x2, arrow1.y2, 1);
  screen::GreyPanel(arrow2.x1, arrow2.y1, arrow2.x2, arrow2.y2, 1);
  DrawArrow(arrow1, true);
  DrawArrow(arrow2, false);
  kernel::SetColor(kBlack);
  kernel::Rectangle(origin.x, origin.y, origin.x + size.x + 1, origin.y + size.y + 1);
  for (const views::Rect* a : {&arrow1, &arrow2})
    kernel::Rectangle(a->x1 - 1, a->y1 - 1, a->x2 + 1, a->y2 + 1);
  DrawThumb();
  shownPos = thumbPos;
  views::ShowMouse();
}

void ScrollBar::DrawThumb() {
  const int t = thickness;
  screen::FillBox(track.x1, track.y1, track.x2, track.y2, kTrackColour);
  if (vertical)
    screen::GreyPanel(track.x1, track.y1 + thumbPos, track.x2, track.y1 + thumbPos + t, 1);
  else
    screen::GreyPanel(track.x1 + thumbPos, track.y1, track.x1 + thumbPos + t, track.y2, 1);
}

// An arrow head with a shaft, seven points in the arrow's rectangle grown
// by one pixel; the second arrow is the first one mirrored.
void ScrollBar::DrawArrow(const views::Rect& r, bool first) {
  const int X1 = r.x1 - 1, Y1 = r.y1 - 1, X2 = r.x2 + 1, Y2 = r.y2 + 1;
  const int t = thickness;
  const int m = t > 11 ? 4 : 3;
  const int c = t / 2 + 1;
  const int s = t / 10 + (t > 11 ? 1 : 0);
  kernel::Point p[7];
  if (vertical && first) {
    p[0] = {X1 + c, Y1 + m};
    p[1] = {X1 + m, Y1 + c};
    p[2] = {X1 + c - s, Y1 + c};
    p[3] = {X1 + c - s, Y2 - m};
    p[4] = {X2 - c + s, Y2 - m};
    p[5] = {X2 - c + s, Y1 + c};
    p[6] = {X2 - m, Y1 + c};
  } else if (vertical) {
    p[0] = {X1 + c, Y2 - m};
    p[1] = {X1 + m, Y2 - c};
    p[2] = {X1 + c - s, Y2 - c};
    p[3] = {X1 + c - s, Y1 + m};
    p[4] = {X2 - c + s, Y1 + m};
    p[5] = {X2 - c + s, Y2 - c};
    p[6] = {X2 - m, Y2 - c};
  } else if (first) {
    p[0] = {X1 + m, Y1 + c};
    p[1] = {X1 + c, Y1 + m};
    p[2] = {X1 + c, Y1 + c - s};
    p[3] = {X2 - m, Y1 + c - s};
    p[4] = {X2 - m, Y2 - c + s};
    p[5] = {X1 + c, Y2 - c + s};
    p[6] = {X1 + c, Y2 - m};
  } else {
    p[0] = {X2 - m, Y1 + c};
    p[1] = {X2 - c, Y1 + m};
    p[2] = {X2 - c, Y1 + c - s};
    p[3] = {X1 + m, Y1 + c - s};
    p[4] = {X1 + m, Y2 - c + s};
    p[5] = {X2 - c, Y2 - c + s};
    p[6] = {X2 - c, Y2 - m};
  }
  kernel::SetFillStyle(kernel::kSolidFill, kBlack);
  kernel::SetColor(kBlack);
  kernel::FillPoly(7, p);
}

// The bar only translates: it never clears the event and never moves its
// thumb; its holder answers the command and sets the new value.
void ScrollBar::HandleEvent(views::Event& e) {
  uint16_t command = 0;
  if ((e.what == views::evt::kMouseDown || e.what == views::evt::kMouseAuto) && e.buttons == 1) {
    if (views::RectContains(e.where, arrow1)) {
      command = vertical ? cmd::kScrollUp : cmd::kScrollLeft;
    } else if (views::RectContains(e.where, arrow2)) {
      command = vertical ? cmd::kScrollDown : cmd::kScrollRight;
    } else if (views::RectContains(e.where, track)) {
      command = vertical ? cmd::kScrollToLine : cmd::kScrollToColumn;
      e.value = FractionAt(vertical ? e.where.y : e.where.x);
    }
  } else if (e.what == views::evt::kKeyDown) {
    command = KeyCommand(vertical != 0, e.keyCode);
  }
  if (command == 0) return;
  e.what = views::evt::kCommand;
  e.command = command;
  e.infoPtr = this;
}

}  // namespace veltrane::controls
