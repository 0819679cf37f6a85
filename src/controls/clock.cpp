#include "controls/clock.h"

#include <string>

#include "screen/drawing.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/event_readers.h"
#include "views/mouse.h"

namespace veltrane::controls {

Clock::Clock(int x, int y, uint8_t colour_) : colour(colour_) {
  options = views::opt::kNotFocusable;
  growMode = views::grow::kLeftWithRight | views::grow::kWidth;
  size = views::Point{kWidth, kHeight};
  MoveTo(x, y);
  // One less than now in every field, so that the first update paints all.
  const platform::TimeOfDay now = views::DosTime();
  shownHour = static_cast<int16_t>(now.hour - 1);
  shownMinute = static_cast<int16_t>(now.minute - 1);
  shownSecond = static_cast<int16_t>(now.second - 1);
}

void Clock::ForceClock() {
  shownHour = -1;
  shownMinute = -1;
  shownSecond = -1;
}

void Clock::DrawField(int index, int value, bool colon) {
  const int x = origin.x + kFieldWidth * index;
  const int y = origin.y;
  const int right = index == 2 ? origin.x + kWidth : x + kFieldWidth - 1;
  screen::FillBox(x, y, right, y + kHeight, colour / 16);
  std::string text = screen::IntToStrPad(value, 2);
  if (colon) text += ':';
  screen::OutTextShadow(x, y, text, 0, 15);
}

void Clock::UpdateClock() {
  const platform::TimeOfDay now = views::DosTime();
  hour = now.hour;
  minute = now.minute;
  second = now.second;
  hundredths = now.hundredths;
  // The loop calls this on every idle pass; most find nothing to paint and
  // leave the mouse pointer alone.
  if (hour == shownHour && minute == shownMinute && second == shownSecond) return;
  views::HideMouse();
  if (hour != shownHour) {
    DrawField(0, hour, true);
    shownHour = hour;
  }
  if (minute != shownMinute) {
    DrawField(1, minute, true);
    shownMinute = minute;
  }
  if (second != shownSecond) {
    DrawField(2, second, false);
    shownSecond = second;
  }
  views::ShowMouse();
}

}  // namespace veltrane::controls
