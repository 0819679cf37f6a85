#include "controls/button.h"

#include "controls/dialog.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace kernel = screen::kernel;

Button::Button(int x1, int y1, int x2, int y2, const std::string& label_, uint16_t hotKey_,
               uint16_t command_)
    : label(label_.substr(0, kMaxLabel)), hotKey(hotKey_), command(command_) {
  size = views::Point{static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1)};
  focused = 0;
  options = 0;
  growMode = 0;
  Button::MoveTo(x1, y1);
}

void Button::MoveTo(int x, int y) {
  View::MoveTo(x, y);
  rect = bounds;
}

void Button::DrawFace(bool sunken) {
  const int x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
  screen::GreyPanel(x1 + 1, y1 + 1, x2 - 1, y2 - 1, sunken ? 0 : 1);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetColor(0);
  kernel::Rectangle(x1, y1, x2, y2);
  // Held down, the label moves one pixel right and down with the face.
  const int shift = sunken ? 1 : 0;
  const int tx = x1 + size.x / 2 - 4 * screen::HotTextLength(label) + 1 + shift;
  const int ty = y1 + size.y / 2 - 7 + shift;
  screen::OutHotText(tx, ty, label, textColour, kHotColour);
}

void Button::Draw() {
  views::HideMouse();
  DrawFace(false);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetColor(7);
  kernel::Rectangle(rect.x1 - 1, rect.y1 - 1, rect.x2 + 1, rect.y2 + 1);
  if (focused) {
    kernel::SetColor(4);
    kernel::Rectangle(rect.x1, rect.y1, rect.x2, rect.y2);
    kernel::Rectangle(rect.x1 - 1, rect.y1 - 1, rect.x2 + 1, rect.y2 + 1);
  }
  views::ShowMouse();
}

void Button::DrawSunken() {
  views::HideMouse();
  DrawFace(true);
  views::ShowMouse();
}

void Button::ToggleFocus() {
  focused = focused ? 0 : 1;
  Draw();
}

bool Button::PressLoop(bool mouseMode, views::Event& e) {
  DrawSunken();
  bool inside = true;
  do {
    e.what = views::evt::kNothing;
    GetEvent(e);
    if (e.what == views::evt::kMouseMove) {
      const bool over = views::RectContains(e.where, rect);
      if (!inside && over) {
        DrawSunken();
        inside = true;
      } else if (inside && !over) {
        Draw();
        inside = false;
      }
    }
  } while (mouseMode && e.what != views::evt::kMouseUp);
  if (inside) Draw();
  return views::RectContains(e.where, rect);
}

void Button::Press(views::Event& e) {
  e.what = views::evt::kCommand;
  e.command = command;
  e.infoPtr = this;
}

void Button::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kMouseDown && e.buttons == 1 && views::RectContains(e.where, rect)) {
    if (PressLoop(true, e)) Press(e);
  } else if (e.what == views::evt::kKeyDown &&
             ((hotKey != 0 && e.keyCode == hotKey) || e.keyCode == key::kEnter)) {
    PressLoop(false, e);
    Press(e);
  }
}

}  // namespace veltrane::controls
