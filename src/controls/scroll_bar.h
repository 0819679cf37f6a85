// The scroll bar: a thumb on a track between two arrow buttons showing a
// position 0..1. It never moves itself: clicks and the navigation keys
// become commands (40..53) for the view that holds it, which answers by
// setting a new value. Bars are not inserted into dialogs; their holder
// passes every event to them first.
#pragma once

#include <cstdint>

#include "views/event.h"
#include "views/rect.h"
#include "views/view.h"

namespace veltrane::controls {

class ScrollBar : public views::View {
 public:
  // The bounds are an origin and a size, not two corners. `value` is
  // clamped to 0..1.
  ScrollBar(bool vertical, int x, int y, int width, int height, long double value);

  void HandleEvent(views::Event& e) override;
  void Draw() override;
  void MoveTo(int x, int y) override;
  void GrowBy(int dx, int dy) override;

  // Corners, as for any view; the same as SetBounds(x1, y1, x2 - x1, y2 - y1).
  void SetBounds(const views::Rect& r) override;
  void SetBounds(int x, int y, int width, int height);
  // Redraws the thumb only when its pixel position changes.
  void SetValue(long double v);

  // The fraction a track click at `pos` (y for a vertical bar, x for a
  // horizontal one) stands for; 0 at the track's first pixel.
  long double FractionAt(int pos) const;

  int16_t thumbPos = 0;
  int16_t shownPos = 0;
  int16_t travel = 0;
  long double value = 0;
  int16_t thickness = 0;
  uint16_t vertical = 0;
  views::Rect arrow1;
  views::Rect arrow2;
  views::Rect track;

 private:
  void DrawThumb();
  void DrawArrow(const views::Rect& r, bool first);
};

// The fraction a scroll-bar command 44 or 45 carries.
inline long double ScrollFraction(const views::Event& e) { return e.value; }

}  // namespace veltrane::controls
