// The time-of-day clock in the menu-bar line: HH:MM:SS in white with a
// black shadow. It runs from idle passes of the main loop, so each update
// repaints only the fields (hour, minute, second) that changed since the
// last one.
#pragma once

#include <cstdint>

#include "views/view.h"

namespace veltrane::controls {

class Clock : public views::View {
 public:
  static constexpr int kFieldWidth = 24;  // "HH:" is three 8-pixel cells
  static constexpr int kWidth = 63;       // hour and minute fields, then "SS"
  static constexpr int kHeight = 15;

  // `colour`: the background in the high nibble.
  Clock(int x, int y, uint8_t colour);

  // Drawing is the update: only the changed fields are painted.
  void Draw() override { UpdateClock(); }
  void UpdateClock();
  // Forgets the time drawn, so that the next update paints all three fields.
  void ForceClock();

  uint8_t colour;
  // Last drawn; -1 when forgotten.
  int16_t shownHour = -1;
  int16_t shownMinute = -1;
  int16_t shownSecond = -1;
  // Just read.
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;

 private:
  void DrawField(int index, int value, bool colon);
};

}  // namespace veltrane::controls
