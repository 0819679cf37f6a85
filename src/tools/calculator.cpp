#include "tools/calculator.h"

#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "screen/text_output.h"
#include "views/group.h"
#include "views/mouse.h"

namespace veltrane::tools {

namespace kernel = screen::kernel;
using views::Event;
namespace evt = views::evt;

// ---- CalcKey ----

CalcKey::CalcKey(int x, int y, int width_, int height_, uint8_t keyChar_)
    : label(1, static_cast<char>(keyChar_)),
      width(static_cast<int16_t>(width_)),
      height(static_cast<int16_t>(height_)),
      keyChar(keyChar_) {
  size = views::Point{width, height};
  CalcKey::MoveTo(x, y);
}

void CalcKey::MoveTo(int x, int y) {
  View::MoveTo(x, y);
  rect = bounds;
}

void CalcKey::DrawFace(bool pressed) {
  const int x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
  views::HideMouse();
  screen::GreyPanel(x1 + 1, y1 + 1, x2 - 1, y2 - 1, pressed ? 0 : 1);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetWriteMode(kernel::kCopyPut);
  kernel::SetColor(0);
  kernel::Rectangle(x1, y1, x2, y2);
  // Held down, the label moves one pixel right and down with the face.
  const int shift = pressed ? 1 : 0;
  kernel::SetTextStyle(0, 0, 1);
  kernel::SetColor(kLabelColour);
  kernel::OutTextXY(x1 + width / 2 - 4 * static_cast<int>(label.size()) + shift,
                    y1 + height / 2 - 3 + shift, label);
  views::ShowMouse();
}

void CalcKey::Draw() { DrawFace(false); }

void CalcKey::HandleEvent(Event& e) {
  if (e.what == evt::kMouseDown && e.buttons == 1 && views::RectContains(e.where, rect)) {
    // The press counts only when the button comes up without the pointer
    // having left the key.
    DrawFace(true);
    bool inside = true;
    for (;;) {
      ClearEvent(e);
      GetEvent(e);
      if (e.what == evt::kMouseUp) {
        inside = views::RectContains(e.where, rect);
        break;
      }
      if ((e.what & (evt::kMouseMove | evt::kMouseAuto)) != 0 &&
          !views::RectContains(e.where, rect)) {
        inside = false;
        break;
      }
    }
    DrawFace(false);
    if (inside) {
      e.what = evt::kCommand;
      e.command = cmd::kCalcKey;
      e.infoPtr = &keyChar;
    } else {
      ClearEvent(e);
    }
  } else if (e.what == evt::kKeyDown && e.buttons == 0 && CalcUpper(e.CharCode()) == keyChar) {
    e.what = evt::kCommand;
    e.command = cmd::kCalcKey;
    e.infoPtr = &keyChar;
  }
}

// ---- CalcDisplay ----

CalcDisplay::CalcDisplay(int x, int y, int width) : engine(width) {
  size = views::Point{static_cast<int16_t>(8 * width), 15};
  CalcDisplay::MoveTo(x, y);
}

void CalcDisplay::MoveTo(int x, int y) { View::MoveTo(x / 8 * 8, y); }

void CalcDisplay::Draw() {
  views::HideMouse();
  screen::Panel(bounds.x1 - 2, bounds.y1 - 2, bounds.x2 + 2, bounds.y2 + 2, 0, 0);
  screen::PutText(bounds.x1 / 8, bounds.y1, engine.Line(), 0x0F);
  views::ShowMouse();
}

void CalcDisplay::Press(uint8_t ch) {
  engine.Press(ch);
  Draw();
}

void CalcDisplay::HandleEvent(Event& e) {
  if (e.what == evt::kCommand && e.command == cmd::kCalcKey) {
    const auto* ch = static_cast<const uint8_t*>(e.infoPtr);
    if (ch != nullptr) Press(*ch);
    ClearEvent(e);
  } else if (e.what == evt::kKeyDown && e.buttons == 0) {
    // A character made by the input-method bar (buttons 1) is no key of
    // ours, whatever its bytes are.
    const uint8_t ch = CalcUpper(e.CharCode());
    if (IsCalcKey(ch)) {
      Press(ch);
      ClearEvent(e);
    }
  }
}

// ---- Calculator ----

Calculator::Calculator() : Window(views::Rect{0, 0, kWidth, kHeight}, "Calculator", true) {
  options |= views::opt::kAligned;
}

views::Point Calculator::KeyOffset(int i) {
  return views::Point{static_cast<int16_t>(18 + 40 * (i % 5)),
                      static_cast<int16_t>(55 + 25 * (i / 5))};
}

void Calculator::InitContents() {
  for (int i = 0; i < kKeyCount; ++i) {
    const views::Point at = KeyOffset(i);
    Insert(new CalcKey(origin.x + at.x, origin.y + at.y, kKeyWidth, kKeyHeight, kKeys[i]));
  }
  display = new CalcDisplay(origin.x + 20, origin.y + 30, CalcEngine::kDefaultWidth);
  Insert(display);
  for (views::Group::Node* n = group->first; n != nullptr; n = n->next) {
    if (!n->view->Has(views::opt::kNotFocusable)) {
      group->SetCurrent(n->view);
      break;
    }
  }
  Centre();
}

void Calculator::HandleEvent(Event& e) {
  const bool click =
      e.what == evt::kMouseDown && e.buttons == 1 && views::RectContains(e.where, bounds);
  Window::HandleEvent(e);
  // Members see an event in ring order from the focused one, so a key lying
  // before the focus (after Tab, or with the display focused) sends its
  // command when the display has already had its turn: hand it over here.
  if (e.what == evt::kCommand && e.command == cmd::kCalcKey) display->HandleEvent(e);
  // A key or the display that took the click leaves itself in infoPtr; the
  // window claims it, so that a click on a calculator lying behind another
  // window also brings it to the front.
  if (click && !modal && e.infoPtr != nullptr && e.infoPtr != this &&
      group->Contains(static_cast<views::View*>(e.infoPtr)))
    e.infoPtr = this;
}

Calculator* OpenCalculator() { return views::Window::Create<Calculator>(); }

}  // namespace veltrane::tools
