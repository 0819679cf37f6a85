#include "views/rect.h"

#include "views/event_readers.h"

namespace veltrane::views {

void RectAssign(Rect& r, int x1, int y1, int x2, int y2) {
  r = Rect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
           static_cast<int16_t>(y2)};
}

bool RectContains(Point p, const Rect& r) {
  return r.x1 <= p.x && p.x <= r.x2 && r.y1 <= p.y && p.y <= r.y2;
}

bool PointerNear(const Rect& r) {
  Rect wide = r;
  wide.x1 = static_cast<int16_t>(wide.x1 - 16);
  wide.y1 = static_cast<int16_t>(wide.y1 - 16);
  return RectContains(mouseReader.lastWhere, wide);
}

}  // namespace veltrane::views
