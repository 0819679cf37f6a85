#include "controls/group_box.h"

#include "screen/drawing.h"
#include "screen/strings.h"
#include "views/mouse.h"

namespace veltrane::controls {

GroupBox::GroupBox(int x1, int y1, int x2, int y2, const std::string& title_)
    : title(title_.substr(0, static_cast<size_t>(screen::kMaxString))) {
  options = views::opt::kNotFocusable;
  growMode = views::grow::kWidth | views::grow::kHeight;
  focused = 0;
  size = views::Point{static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1)};
  MoveTo(x1, y1);
}

void GroupBox::Draw() {
  views::HideMouse();
  screen::GroupFrame(bounds.x1, bounds.y1, bounds.x2, bounds.y2, title, 0);
  views::ShowMouse();
}

}  // namespace veltrane::controls
