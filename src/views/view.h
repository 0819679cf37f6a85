// The base of everything on the screen: geometry in absolute pixels, owner,
// option bits, state bytes, and the virtual operations the framework calls
// on any view (kept in their historical slot order).
#pragma once

#include <cstdint>
#include <string>

#include "platform/time_of_day.h"
#include "views/event.h"
#include "views/rect.h"

namespace veltrane::views {

class Group;
class Window;

namespace opt {
constexpr uint16_t kSystem = 0x0080;  // sees events first; never a window
constexpr uint16_t kResizable = 0x0100;
constexpr uint16_t kSaveUnder = 0x0400;
constexpr uint16_t kNotFocusable = 0x0800;
constexpr uint16_t kMovable = 0x1000;
constexpr uint16_t kNotClosable = 0x2000;
constexpr uint16_t kAligned = 0x4000;  // x rounded down to a multiple of 8
constexpr uint16_t kShadow = 0x8000;
}  // namespace opt

namespace grow {
constexpr uint8_t kLeftWithRight = 1;
constexpr uint8_t kTopWithBottom = 2;
constexpr uint8_t kWidth = 4;
constexpr uint8_t kHeight = 8;
}  // namespace grow

class View {
 public:
  View();
  virtual ~View();  // Done

  virtual void Reserved() {}
  virtual bool IsValid() { return valid != 0; }
  virtual void QueryClose() {}
  virtual void ClearEvent(Event& e);
  virtual void GetEvent(Event& e);
  virtual void HandleEvent(Event& /*e*/) {}
  virtual void AfterInsert() {}
  virtual void Draw() {}
  virtual void Show() { visible = 1; }
  virtual void Hide() { visible = 0; }
  virtual void ToggleFocus() {}
  virtual void MoveTo(int x, int y);
  virtual void GetBounds(Rect& r) { r = bounds; }
  virtual void SetBounds(const Rect& r);
  virtual void GrowBy(int dx, int dy);
  virtual void GetTitle(std::string& s, int /*maxLen*/) { s.clear(); }
  virtual void SaveData() {}
  virtual void Idle() {}
  virtual void Execute(Event& /*e*/) {}

  bool Has(uint16_t option) const { return (options & option) != 0; }
  // The window whose group holds this view (for a control, its dialog; for
  // a window on the desktop, the App), or null when the view hangs nowhere.
  Window* OwnerWindow() const;

  Group* owner = nullptr;
  Point origin;
  Point size;
  Point sizeStep;
  Rect bounds;
  uint16_t options = 0;
  uint8_t growMode = 0;
  uint8_t valid = 1;
  uint8_t focused = 1;
  uint8_t visible = 1;
};

// An invisible view that turns the first empty event after its period into
// the command 27, and keeps doing so until restarted or stopped.
class Timer : public View {
 public:
  explicit Timer(int32_t period);
  void HandleEvent(Event& e) override;
  void Restart();
  void Stop() { active = 0; }
  int32_t Elapsed();
  bool Expired() { return active == 1 && Elapsed() >= period; }

  uint8_t active = 0;
  int32_t period = 0;
  platform::TimeOfDay startTime;
  platform::TimeOfDay nowTime;
};

// Sends a command to one view; null when the receiver is null or left the
// event pending, else the event's infoPtr (the receiver when it cleared it).
void* Message(View* receiver, uint16_t command, void* infoPtr);

}  // namespace veltrane::views
