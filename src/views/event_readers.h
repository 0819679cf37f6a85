// The two device readers behind every event (BIOS keyboard, mouse driver),
// the mouse state machine with double clicks and auto-repeat, and the
// elapsed-time operation that the mouse and timers use.
#pragma once

#include <cstdint>

#include "platform/time_of_day.h"
#include "views/event.h"

namespace veltrane::views {

struct MouseReaderState {
  uint8_t lastButtons = 0;
  Point lastWhere;
  uint8_t curButtons = 0;
  Point curWhere;
  platform::TimeOfDay clickTime;
  uint8_t doubleArmed = 0;
  int wheel = 0;  // notches read from the driver and not yet reported
};
extern MouseReaderState mouseReader;

constexpr int kDoubleClickInterval = 30;  // hundredths
constexpr int kAutoRepeatDelay = 30;      // hundredths

void GetKeyEvent(Event& e);
void GetMouseEvent(Event& e);
void ReadDevices(Event& e);

// The Edit menu's keys, decided on the shift state (Shift+Ins, Shift+Del,
// Ctrl+Ins, Ctrl+Del and their grey variants).
uint16_t TranslateKey(uint16_t code, uint8_t shiftFlags);

platform::TimeOfDay DosTime();
void StartClickTime();
// Hundredths from `start` to now, counted within the hour.
int32_t ElapsedSince(const platform::TimeOfDay& start);
int32_t ElapsedBetween(const platform::TimeOfDay& start, const platform::TimeOfDay& now);

void InitEventDrivers();
void DoneEventDrivers();

}  // namespace veltrane::views
