// Rectangles in absolute screen pixels, both corners included.
#pragma once

#include <cstdint>

#include "views/event.h"

namespace veltrane::views {

struct Rect {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const Rect&) const = default;
};

void RectAssign(Rect& r, int x1, int y1, int x2, int y2);
bool RectContains(Point p, const Rect& r);
// True when the 16 x 16 cursor image at the last mouse position may touch R,
// so callers hide the mouse only when needed.
bool PointerNear(const Rect& r);

}  // namespace veltrane::views
