// The program's layer over the mouse driver: presence, a show/hide switch
// (not a counter: any number of hides is undone by one show) and the two
// cursor shapes.
#pragma once

#include <cstdint>

#include "platform/mouse_driver.h"

namespace veltrane::views {

struct MouseDriverState {
  uint8_t mousePresent = 0;
  uint8_t mouseShown = 0;
  platform::CursorShape current;
};
extern MouseDriverState mouseDriver;

const platform::CursorShape& ArrowCursor();
const platform::CursorShape& MoveCursor();

void MouseInit();
bool MouseReset();
void ShowMouse();
void HideMouse();
platform::MouseState ReadMouse();
void SetMousePos(int x, int y);
void SetMouseRange(int x1, int y1, int x2, int y2);
void SetMouseShape(const platform::CursorShape& shape);

}  // namespace veltrane::views
