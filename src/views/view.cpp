#include "views/view.h"

#include "views/commands.h"
#include "views/event_readers.h"
#include "views/group.h"

namespace veltrane::views {

View::View() = default;

View::~View() = default;

void View::ClearEvent(Event& e) {
  e.what = evt::kNothing;
  e.infoPtr = this;
}

// Every loop, however deeply nested, reads through its owners into the top
// of the chain, so the App's idle work and input filter see every event.
void View::GetEvent(Event& e) {
  if (owner != nullptr)
    owner->GetEvent(e);
  else
    ReadDevices(e);
}

void View::MoveTo(int x, int y) {
  origin = Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  RectAssign(bounds, x, y, x + size.x, y + size.y);
}

void View::SetBounds(const Rect& r) {
  origin = Point{r.x1, r.y1};
  bounds = r;
  size = Point{static_cast<int16_t>(r.x2 - r.x1), static_cast<int16_t>(r.y2 - r.y1)};
}

// Each step starts from the origin the previous one left, so a view that
// both follows the right edge and grows keeps the arithmetic in one order.
void View::GrowBy(int dx, int dy) {
  if (growMode & grow::kLeftWithRight) {
    size.x = static_cast<int16_t>(size.x - dx);
    MoveTo(origin.x + dx, origin.y);
  }
  if (growMode & grow::kTopWithBottom) {
    size.y = static_cast<int16_t>(size.y - dy);
    MoveTo(origin.x, origin.y + dy);
  }
  if (growMode & grow::kWidth) {
    size.x = static_cast<int16_t>(size.x + dx);
    MoveTo(origin.x, origin.y);
  }
  if (growMode & grow::kHeight) {
    size.y = static_cast<int16_t>(size.y + dy);
    MoveTo(origin.x, origin.y);
  }
}

Window* View::OwnerWindow() const { return owner != nullptr ? owner->window : nullptr; }

Timer::Timer(int32_t period) : period(period) {
  options = opt::kNotFocusable;
  startTime = DosTime();
  nowTime = startTime;
  active = period != 0 ? 1 : 0;
}

void Timer::Restart() {
  active = 1;
  startTime = DosTime();
}

int32_t Timer::Elapsed() {
  nowTime = DosTime();
  return ElapsedBetween(startTime, nowTime);
}

void Timer::HandleEvent(Event& e) {
  if (e.what == evt::kNothing && Expired()) {
    e.what = evt::kCommand;
    e.command = cmd::kTimerExpired;
    e.infoPtr = this;
  }
}

void* Message(View* receiver, uint16_t command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  Event e;
  e.what = evt::kCommand;
  e.command = command;
  e.infoPtr = infoPtr;
  receiver->HandleEvent(e);
  return e.what != evt::kNothing ? nullptr : e.infoPtr;
}

}  // namespace veltrane::views
