#include "views/menu_bar.h"

#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/commands.h"
#include "views/mouse.h"

namespace veltrane::views {

namespace {

namespace kernel = screen::kernel;

constexpr int kTextColour = 0;
constexpr int kHotColour = 4;
constexpr int kCrossColour = 4;
constexpr int kCloseBoxFace = 15;

}  // namespace

MenuBar::MenuBar(const Rect& r, bool withCloseBox, MenuItemList entries) : MenuBox(nullptr) {
  options |= opt::kSystem;
  growMode = grow::kWidth;
  // The start offset depends on the close box, so it is known before the
  // first layout.
  hasCloseBox = withCloseBox ? 1 : 0;
  nextX = StartOffset();
  SetBounds(r);
  AddAll(std::move(entries));
}

void MenuBar::PlaceEntry(Entry& entry) {
  const int width = 8 * screen::HotTextLength(entry.text);
  RectAssign(entry.itemRect, bounds.x1 + nextX, bounds.y1, bounds.x1 + nextX + width, bounds.y2);
  nextX = static_cast<int16_t>(nextX + width + kEntryGap);
}

void MenuBar::AddItem(const std::string& text, uint16_t key, uint16_t command,
                      std::unique_ptr<MenuBox> submenu) {
  if (count >= kMaxItems) return;
  PlaceEntry(StoreEntry(text, key, command, std::move(submenu)));
  ++count;
}

void MenuBar::MoveTo(int x, int y) {
  View::MoveTo(x, y);
  RectAssign(closeBox, x + 3, y + 3, x + 14, y + 14);
  nextX = StartOffset();
  for (int i = 0; i < count; ++i) PlaceEntry(items[i]);
}

void MenuBar::SetBounds(const Rect& r) {
  size = Point{static_cast<int16_t>(r.x2 - r.x1), static_cast<int16_t>(r.y2 - r.y1)};
  MoveTo(r.x1, r.y1);
}

Point MenuBar::SubmenuOrigin(int i) const {
  return Point{items[i].itemRect.x1, static_cast<int16_t>(bounds.y2 + 1)};
}

void MenuBar::Draw() {
  HideMouse();
  screen::GreyThinPanel(bounds.x1, bounds.y1, bounds.x2, bounds.y2, 1);
  if (hasCloseBox) {
    const Rect& c = closeBox;
    screen::ThinPanel(c.x1, c.y1, c.x2, c.y2, 0, kCloseBoxFace);
    kernel::SetWriteMode(kernel::kCopyPut);
    kernel::SetColor(kCrossColour);
    kernel::Line(c.x1 + 1, c.y1 + 1, c.x2 - 1, c.y2 - 1);
    kernel::Line(c.x2 - 1, c.y1 + 1, c.x1 + 1, c.y2 - 1);
  }
  for (int i = 0; i < count; ++i)
    screen::OutHotText(items[i].itemRect.x1, items[i].itemRect.y1 + 1, items[i].text, kTextColour,
                       kHotColour);
  ShowMouse();
}

void MenuBar::TrackBar(Event& e) {
  for (;;) {
    if (FindKey(e)) {
      // A shortcut leaves its key in the event only when its box is empty;
      // searching again would find the same key for ever.
      if (e.what == evt::kKeyDown) return;
      continue;
    }
    if (e.what == evt::kMouseUp && (e.buttons & 1) && hasCloseBox &&
        RectContains(e.where, closeBox)) {
      MakeCommand(e, cmd::kQuit);
      continue;
    }
    if (e.what == evt::kMouseDown || (e.what == evt::kMouseMove && e.buttons != 0)) {
      int hit = -1;
      for (int i = 0; i < count && hit < 0; ++i)
        if (RectContains(e.where, items[i].itemRect)) hit = i;
      // An entry that opens nothing would hand back the same event at once
      // and the step would repeat for ever: it is left to the routing.
      if (hit >= 0 && Opens(hit)) {
        selected = static_cast<int16_t>(hit);
        OpenSubmenu(e);
        continue;
      }
    }
    return;
  }
}

void MenuBar::HandleEvent(Event& e) {
  TrackBar(e);
  // A drop-down asked for its neighbour. An entry without a box (or with an
  // empty one) cannot take the request, so the walk goes on to the next one;
  // once round the bar without any box the request is left alone.
  int steps = 0;
  while (e.what == evt::kCommand && (e.command == cmd::kPrevMenu || e.command == cmd::kNextMenu) &&
         count > 0 && steps < count) {
    const int dir = e.command == cmd::kPrevMenu ? -1 : 1;
    selected = static_cast<int16_t>((selected + dir + count) % count);
    if (Opens(selected)) {
      steps = 0;
      OpenSubmenu(e);
      TrackBar(e);
    } else {
      ++steps;
    }
  }
}

}  // namespace veltrane::views
