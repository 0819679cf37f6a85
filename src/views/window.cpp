#include "views/window.h"

#include <algorithm>

#include "platform/machine.h"
#include "screen/colours.h"
#include "screen/graphics_kernel.h"
#include "screen/text_output.h"
#include "screen/xms.h"
#include "views/commands.h"
#include "views/keys.h"
#include "views/mouse.h"
#include "views/shared_state.h"

namespace veltrane::views {

namespace {
using colour::kBlack;
using colour::kBlue;
using colour::kDarkGrey;
using colour::kGrey;
using colour::kWhite;
using key::kAltF3;
using key::kCtrlF4;
using key::kCtrlF5;
using key::kDown;
using key::kEnter;
using key::kEsc;
using key::kLeft;
using key::kRight;
using key::kShiftTab;
using key::kTab;
using key::kUp;
namespace kernel = screen::kernel;

constexpr size_t kMaxTitle = 80;

// Floor to a multiple of 8 (text cells lie on byte columns).
int Align8(int x) { return x >= 0 ? x / 8 * 8 : -((-x + 7) / 8 * 8); }

// A change of size rounded up to the next multiple of the step (a multiple
// stays): with step 8, +5 gives +8, -5 gives 0, -13 gives -8.
int RoundUpToStep(int change, int step) {
  const int r = change % step;
  if (r == 0) return change;
  return change - r + (change > 0 ? step : 0);
}

bool IsKey(const Event& e, uint16_t code) { return e.what == evt::kKeyDown && e.keyCode == code; }

bool IsCommand(const Event& e, uint16_t command) {
  return e.what == evt::kCommand && e.command == command;
}

void Line(int x1, int y1, int x2, int y2) { kernel::Line(x1, y1, x2, y2); }

void SetCommand(Event& e, uint16_t command, void* info) {
  e.what = evt::kCommand;
  e.command = command;
  e.infoPtr = info;
}
}  // namespace

Window::Window(const Rect& r, const std::string& title, bool saveUnder) {
  options |= opt::kMovable | opt::kShadow;
  if (saveUnder) options |= opt::kSaveUnder;
  size = Point{static_cast<int16_t>(r.x2 - r.x1), static_cast<int16_t>(r.y2 - r.y1)};
  origin = Point{r.x1, r.y1};
  this->title = title.substr(0, kMaxTitle);
  group = new Group;
  group->window = this;
  MoveTo(r.x1, r.y1);
}

Window::~Window() {
  delete group;
  group = nullptr;
  RestoreUnder();
  // A save-under bit cleared by a derived window must not leak the image.
  if (underSaved) {
    if (underInXms)
      screen::XmsFree(underHandle);
    else if (underImage != nullptr)
      platform::Machine::Current().heap.Release(underImage, underSize);
  }
}

void Window::QueryClose() { group->QueryClose(); }

void Window::SaveData() { group->SaveData(); }

void Window::Idle() { group->Idle(); }

void Window::GrowBy(int dx, int dy) {
  View::GrowBy(dx, dy);
  group->GrowBy(dx, dy);
}

// The members are moved by the window's real displacement, taken after the
// alignment, so controls keep their place inside an aligned window.
void Window::MoveTo(int x, int y) {
  const int nx = Has(opt::kAligned) ? Align8(x) : x;
  group->MoveTo(nx - origin.x, y - origin.y);
  View::MoveTo(nx, y);
  const Rect& b = bounds;
  RectAssign(closeBox, b.x1 + 5, b.y1 + 5, b.x1 + 21, b.y1 + 21);
  RectAssign(titleBar, b.x1 + 22, b.y1 + 5, b.x2 - 5, b.y1 + 21);
  RectAssign(grip, b.x2 - 20, b.y2 - 20, b.x2, b.y2);
}

void Window::SaveUnder(int x1, int y1, int x2, int y2) {
  underSaved = 0;
  x2 = std::min<int>(x2, DeskLimits.x2);
  y2 = std::min<int>(y2, DeskLimits.y2);
  if (screen::XmsPresent && screen::XmsLargestFree() > kXmsSaveThresholdKb) {
    underHandle = screen::SaveRectToXms(x1, y1, x2, y2, underStrips);
    underInXms = 1;
    underSaved = underHandle != 0 ? 1 : 0;
  } else {
    underImage = screen::SaveRectToHeap(x1, y1, x2, y2, underSize);
    underInXms = 0;
    underSaved = underImage != nullptr ? 1 : 0;
  }
}

void Window::RestoreUnder() {
  if (!Has(opt::kSaveUnder) || !underSaved) return;
  HideMouse();
  if (underInXms) {
    screen::RestoreRectFromXms(bounds.x1, bounds.y1, underHandle, underStrips);
    screen::XmsFree(underHandle);
    underHandle = 0;
  } else {
    screen::RestoreRectFromHeap(bounds.x1, bounds.y1, underImage, underSize);
  }
  ShowMouse();
  underImage = nullptr;
  underSaved = 0;
}

void Window::Draw() {
  HideMouse();
  const Rect b = bounds;
  if (Has(opt::kSaveUnder) && !underSaved) {
    const int extra = Has(opt::kShadow) ? kShadowWidth : 0;
    SaveUnder(b.x1, b.y1, b.x2 + extra, b.y2 + extra);
    // Without memory for it the window goes on without a saved screen.
    if (!underSaved) options &= static_cast<uint16_t>(~opt::kSaveUnder);
  }
  kernel::SetWriteMode(kernel::kCopyPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  screen::GreyPanel(b.x1, b.y1, b.x2, b.y2, 1);
  if (Has(opt::kShadow)) screen::DropShadow(b.x1, b.y1, b.x2, b.y2, kShadowWidth);

  screen::ThinPanel(b.x1 + 4, b.y1 + 4, b.x2 - 4, b.y1 + 23, 0, focused == 1 ? kBlue : kGrey);
  DrawTitleText();

  screen::FillBox(b.x1 + 5, b.y1 + 5, b.x1 + 21, b.y1 + 22, kGrey);
  screen::FillBox(b.x1 + 7, b.y1 + 12, b.x1 + 19, b.y1 + 14, kWhite);
  kernel::SetColor(kBlack);
  kernel::Rectangle(b.x1 + 7, b.y1 + 12, b.x1 + 19, b.y1 + 14);

  if (Has(opt::kResizable)) {
    const int X = b.x2;
    const int Y = b.y2;
    kernel::SetColor(kWhite);
    Line(X - 6, Y - 6, X - 12, Y - 6);
    Line(X - 6, Y - 6, X - 6, Y - 12);
    Line(X - 16, Y - 6, X - 6, Y - 16);
    Line(X - 20, Y - 6, X - 16, Y - 6);
    Line(X - 6, Y - 20, X - 6, Y - 16);
    kernel::SetColor(kDarkGrey);
    Line(X - 12, Y - 6, X - 6, Y - 12);
    Line(X - 20, Y - 6, X - 6, Y - 20);
  }
  group->DrawMembers();
  ShowMouse();
}

// The title is cut to what fits between the close box and the right edge
// and centred on the window.
void Window::DrawTitleText() {
  const int room = size.x / 8 - 4;
  const int n = std::max(0, std::min(static_cast<int>(title.size()), room));
  if (n == 0) return;
  screen::OutTextShadow((bounds.x1 + bounds.x2) / 2 - 4 * n, bounds.y1 + 6, title.substr(0, n),
                        kDarkGrey, kWhite);
}

void Window::SetTitle(const std::string& text) {
  title = text.substr(0, kMaxTitle);
  HideMouse();
  screen::FillBox(bounds.x1 + 22, bounds.y1 + 5, bounds.x2 - 5, bounds.y1 + 22, kBlue);
  DrawTitleText();
  ShowMouse();
}

void Window::HandleEvent(Event& e) {
  group->HandleEvent(e);
  const bool closable = !Has(opt::kNotClosable);
  switch (e.what) {
    case evt::kCommand:
      if (e.command == cmd::kMove) {
        if (Has(opt::kMovable)) DragMove(true, e);
        ClearEvent(e);
      } else if (e.command == cmd::kResize) {
        if (Has(opt::kResizable)) DragResize(true, e);
        ClearEvent(e);
      } else if (e.command == cmd::kZoom) {
        if (Has(opt::kResizable)) Locate(DeskLimits);
        ClearEvent(e);
      }
      break;
    case evt::kMouseDown:
      if (e.buttons != 1 || !RectContains(e.where, bounds)) break;
      if (RectContains(e.where, titleBar) && Has(opt::kMovable)) {
        DragMove(false, e);
        ClearEvent(e);
      } else if (RectContains(e.where, closeBox) && closable) {
        ClearEvent(e);  // the close happens on the release
      } else if (RectContains(e.where, grip) && Has(opt::kResizable)) {
        DragResize(false, e);
        ClearEvent(e);
      } else if (!modal) {
        e.infoPtr = this;  // claimed, and left pending for the activation
      }
      break;
    case evt::kMouseUp:
      if (e.buttons == 1 && RectContains(e.where, closeBox) && closable)
        SetCommand(e, cmd::kCloseBox, this);
      break;
    case evt::kKeyDown:
      if ((e.keyCode == kTab || e.keyCode == kShiftTab) && !modal) {
        if (e.keyCode == kTab)
          group->NextFocusable();
        else
          group->PrevFocusable();
        ClearEvent(e);
      } else if (e.keyCode == kCtrlF4 && Has(opt::kResizable)) {
        DragResize(true, e);
        ClearEvent(e);
      } else if (e.keyCode == kCtrlF5 && Has(opt::kMovable)) {
        DragMove(true, e);
        ClearEvent(e);
      } else if (e.keyCode == kAltF3 && closable) {
        SetCommand(e, cmd::kCloseBox, this);
      }
      break;
    default:
      break;
  }
}

void Window::DrawDragRect() {
  HideMouse();
  kernel::SetWriteMode(kernel::kXorPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetColor(kDragColour);
  kernel::Rectangle(dragRect.x1, dragRect.y1, dragRect.x2, dragRect.y2);
  kernel::SetWriteMode(kernel::kCopyPut);
  ShowMouse();
}

// One loop for both drags: `step` moves the outline by (dx, dy) and
// holds it inside the desk. Returns false when the drag was cancelled.
bool Window::RunDrag(bool byKeyboard, Event& e, Point start, void (Window::*step)(int, int)) {
  dragLast = byKeyboard ? start : e.where;
  DrawDragRect();
  if (!byKeyboard) SetMouseShape(MoveCursor());
  bool cancelled = false;
  auto stepTo = [&](int px, int py) {
    DrawDragRect();
    (this->*step)(px - dragLast.x, py - dragLast.y);
    DrawDragRect();
    dragLast = Point{static_cast<int16_t>(px), static_cast<int16_t>(py)};
  };
  for (bool done = false; !done;) {
    ClearEvent(e);
    GetEvent(e);
    if (!byKeyboard) {
      if (e.what == evt::kMouseMove)
        stepTo(e.where.x, e.where.y);
      else if (e.what == evt::kMouseUp)
        done = true;
    } else if (e.what == evt::kKeyDown) {
      switch (e.keyCode) {
        case kUp:
          stepTo(dragLast.x, dragLast.y - kKeyStep);
          break;
        case kDown:
          stepTo(dragLast.x, dragLast.y + kKeyStep);
          break;
        case kLeft:
          stepTo(dragLast.x - kKeyStep, dragLast.y);
          break;
        case kRight:
          stepTo(dragLast.x + kKeyStep, dragLast.y);
          break;
        case kEnter:
          done = true;
          break;
        case kEsc:
          done = cancelled = true;
          break;
        default:
          break;
      }
    }
  }
  SetMouseShape(ArrowCursor());
  DrawDragRect();
  return !cancelled;
}

// The outline keeps its size; its bottom-right is held inside the desk
// first and its top-left last, so a window taller than the desk keeps its
// title bar reachable.
void Window::StepMoveRect(int dx, int dy) {
  const int w = dragRect.x2 - dragRect.x1;
  const int h = dragRect.y2 - dragRect.y1;
  int x1 = dragRect.x1 + dx;
  int y1 = dragRect.y1 + dy;
  x1 = std::min(x1, DeskLimits.x2 - w);
  y1 = std::min(y1, DeskLimits.y2 - h);
  x1 = std::max<int>(x1, DeskLimits.x1);
  y1 = std::max<int>(y1, DeskLimits.y1);
  RectAssign(dragRect, x1, y1, x1 + w, y1 + h);
}

void Window::StepSizeRect(int dx, int dy) {
  int x2 = std::min<int>(dragRect.x2 + dx, DeskLimits.x2);
  int y2 = std::min<int>(dragRect.y2 + dy, DeskLimits.y2);
  x2 = std::max(x2, dragRect.x1 + kMinWidth);
  y2 = std::max(y2, dragRect.y1 + kMinHeight);
  dragRect.x2 = static_cast<int16_t>(x2);
  dragRect.y2 = static_cast<int16_t>(y2);
}

void Window::DragMove(bool byKeyboard, Event& e) {
  dragRect = bounds;
  if (RunDrag(byKeyboard, e, Point{bounds.x1, bounds.y1}, &Window::StepMoveRect)) ApplyDragPos();
}

void Window::DragResize(bool byKeyboard, Event& e) {
  dragRect = bounds;
  if (RunDrag(byKeyboard, e, Point{bounds.x2, bounds.y2}, &Window::StepSizeRect)) Locate(dragRect);
}

void Window::ApplyDragPos() {
  if (dragRect.x1 == bounds.x1 && dragRect.y1 == bounds.y1) return;
  const int x = Has(opt::kAligned) ? Align8(dragRect.x1) : dragRect.x1;
  RestoreUnder();
  MoveTo(x, dragRect.y1);
  Draw();
}

void Window::Locate(const Rect& r) {
  if (r == bounds) return;
  RestoreUnder();
  int w = r.x2 - r.x1;
  int h = r.y2 - r.y1;
  if (sizeStep.x != 0) {
    w = size.x + RoundUpToStep(w - size.x, sizeStep.x);
    if (r.x1 + w > DeskLimits.x2) w -= sizeStep.x;
  }
  if (sizeStep.y != 0) {
    h = size.y + RoundUpToStep(h - size.y, sizeStep.y);
    if (r.y1 + h > DeskLimits.y2) h -= sizeStep.y;
  }
  GrowBy(w - size.x, h - size.y);
  size = Point{static_cast<int16_t>(w), static_cast<int16_t>(h)};
  MoveTo(r.x1, r.y1);
  Draw();
}

void Window::Centre() {
  const int maxX = kernel::MaxX();
  const int maxY = kernel::MaxY();
  const int x = Has(opt::kAligned) ? (maxX - size.x) / 16 * 8 : (maxX - size.x) / 2;
  MoveTo(x, (maxY - size.y) / 2);
}

void Window::MoveFocus(bool forward) {
  View* old = group->Current();
  if (old == nullptr) return;
  old->ToggleFocus();
  if (forward)
    group->NextFocusable();
  else
    group->PrevFocusable();
  group->Current()->ToggleFocus();
}

void Window::Execute(Event& e) {
  modal = 1;
  if (View* c = group->Current()) c->ToggleFocus();
  for (;;) {
    ClearEvent(e);
    GetEvent(e);
    HandleEvent(e);

    // Focus follows the view that took the event. Only members qualify, so
    // an infoPtr carrying some other pointer is never read as a view.
    if (e.infoPtr != nullptr && e.infoPtr != static_cast<void*>(this)) {
      View* taker = group->MemberAt(e.infoPtr);
      View* old = group->Current();
      if (taker != nullptr && taker != old && !taker->Has(opt::kNotFocusable)) {
        if (old != nullptr) old->ToggleFocus();
        group->SetCurrent(taker);
        taker->ToggleFocus();
      }
    }

    if (IsKey(e, kEsc))
      SetCommand(e, cmd::kCancel, e.infoPtr);
    else if (IsKey(e, kTab))
      MoveFocus(true);
    else if (IsKey(e, kShiftTab))
      MoveFocus(false);
    if (IsCommand(e, cmd::kCloseBox)) e.command = cmd::kCancel;

    if (e.what == evt::kCommand && cmd::EndsModal(e.command)) {
      MayClose = 1;
      QueryClose();
      if (MayClose == 1) break;
    }
  }
  if (cmd::StoresData(e.command)) SaveData();
  modal = 0;
}

void Window::ExecView(View* view, Event& e) { group->ExecView(view, e); }

bool Window::ExecDialog(View* view, Event& e) {
  ExecView(view, e);
  return IsCommand(e, cmd::kOk);
}

}  // namespace veltrane::views
