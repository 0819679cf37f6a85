// The event record every view polls. Nothing is queued: a reader fills the
// record, views look at it in turn, and the one that consumes it clears it.
#pragma once

#include <cstdint>

namespace veltrane::views {

class View;

namespace evt {
constexpr uint16_t kNothing = 0;
constexpr uint16_t kMouseDown = 1;
constexpr uint16_t kMouseUp = 2;
constexpr uint16_t kMouseMove = 4;
constexpr uint16_t kMouseAuto = 8;
constexpr uint16_t kKeyDown = 16;
constexpr uint16_t kCommand = 256;
// The mouse wheel turned under the pointer: `wheel` notches, positive
// towards the person (down the text). Not one of kMouse, so views that
// know nothing of the wheel never mistake it for a click or a move.
constexpr uint16_t kMouseWheel = 32;
constexpr uint16_t kMouse = kMouseDown | kMouseUp | kMouseMove | kMouseAuto;
}  // namespace evt

struct Point {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Event {
  uint16_t what = evt::kNothing;
  // Mouse: button bits (1 left, 2 right). Key: 0 from the keyboard, 1 for a
  // two-byte GB2312 character made by the input-method bar (lead byte high).
  uint8_t buttons = 0;
  uint8_t double_ = 0;  // mouse: second press of a double click
  uint16_t keyCode = 0;
  Point where;
  uint16_t command = 0;
  void* infoPtr = nullptr;  // command: sender or argument; mouse: the claiming window
  long double value = 0;    // scroll-bar commands carry a fraction 0..1 instead
  int16_t wheel = 0;        // mouse wheel: notches turned

  uint8_t CharCode() const { return keyCode & 0xFF; }
  uint8_t ScanCode() const { return keyCode >> 8; }
};

}  // namespace veltrane::views
