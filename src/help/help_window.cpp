#include "help/help_window.h"

#include <algorithm>
#include <cmath>

#include "screen/text_output.h"
#include "views/commands.h"
#include "views/keys.h"
#include "views/mouse.h"

namespace veltrane::help {

namespace {

constexpr int kCell = 8;
constexpr int kRowHeight = 16;
constexpr int kWheelLines = 3;

}  // namespace

views::Rect HelpWindowBounds(const int placement[4]) {
  const int left = placement[0] / kCell * kCell;
  const int top = placement[1];
  return views::Rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                     static_cast<int16_t>(left + placement[2] * kCell + HelpWindow::kFrameWidth),
                     static_cast<int16_t>(top + placement[3] * kRowHeight +
                                          HelpWindow::kFrameHeight)};
}

HelpWindow::HelpWindow(const HelpFile& help) : HelpWindow(HelpWindowBounds(kPlacement), help) {}

HelpWindow::HelpWindow(const views::Rect& r, const HelpFile& help)
    : Window(r, "Help", true), help_(help) {
  options |= views::opt::kAligned | views::opt::kResizable;
  sizeStep = views::Point{kCell, kRowHeight};
  bar_ = std::make_unique<controls::ScrollBar>(true, 0, 0, kBarThickness,
                                               std::max(Rows(), 1) * kRowHeight, 0);
  MoveTo(bounds.x1, bounds.y1);
}

void HelpWindow::MoveTo(int x, int y) {
  Window::MoveTo(x, y);
  if (!bar_) return;
  const views::Point o = TextOrigin();
  bar_->SetBounds(o.x + Columns() * kCell + 2, o.y, kBarThickness,
                  std::max(Rows(), 1) * kRowHeight);
}

const Layout& HelpWindow::CurrentLayout() {
  if (!laidOut_ || layout_.width != std::max(Columns(), 8)) {
    layout_ = LayOut(current_, Columns());
    laidOut_ = true;
  }
  return layout_;
}

int HelpWindow::MaxTop() {
  return std::max(0, static_cast<int>(CurrentLayout().lines.size()) - Rows());
}

void HelpWindow::Draw() {
  topLine = std::clamp(topLine, 0, MaxTop());
  Window::Draw();
  views::HideMouse();
  bar_->Draw();
  views::ShowMouse();
  DrawText();
}

void HelpWindow::DrawText() {
  const Layout& l = CurrentLayout();
  const int cols = std::min(Columns(), screen::kSliceAttributes);
  const views::Point o = TextOrigin();
  views::HideMouse();
  for (int r = 0; r < Rows(); ++r) {
    const size_t n = static_cast<size_t>(topLine + r);
    std::string text;
    uint8_t attrs[screen::kSliceAttributes];
    std::fill(std::begin(attrs), std::end(attrs), attr::kText);
    if (n < l.lines.size()) {
      const LaidLine& line = l.lines[n];
      text = line.text.substr(0, static_cast<size_t>(cols));
      for (size_t k = 0; k < text.size(); ++k)
        attrs[k] = focus >= 0 && line.links[k] == focus ? attr::kFocusLink : line.attrs[k];
    }
    text.resize(static_cast<size_t>(cols), ' ');
    screen::PutTextSlice(o.x / kCell, o.y + r * kRowHeight, 1, cols, text, attrs);
  }
  const int top = MaxTop();
  bar_->SetValue(top > 0 ? static_cast<long double>(topLine) / top : 0);
  views::ShowMouse();
}

void HelpWindow::ScrollTo(int line) {
  line = std::clamp(line, 0, MaxTop());
  if (line == topLine) return;
  topLine = line;
  DrawText();
}

void HelpWindow::ShowVisit(Visit v) {
  current_ = std::move(v.topic);
  laidOut_ = false;
  topLine = v.topLine;
  focus = v.focus;
  const Layout& l = CurrentLayout();
  if (focus >= static_cast<int>(l.links.size())) focus = -1;
  topLine = std::clamp(topLine, 0, MaxTop());
  if (owner == nullptr) {
    title = current_.title;
    return;
  }
  SetTitle(current_.title);
  DrawText();
}

void HelpWindow::ShowTopic(const Topic& topic) {
  if (HasTopic()) {
    history.push_back(Visit{current_, topLine, focus});
    if (history.size() > kHistoryLimit) history.erase(history.begin());
  }
  ShowVisit(Visit{topic, 0, -1});
}

bool HelpWindow::ShowTopic(const std::string& id) {
  const Topic* t = help_.Find(id);
  if (t == nullptr) return false;
  ShowTopic(*t);
  return true;
}

bool HelpWindow::Back() {
  if (history.empty()) return false;
  Visit v = std::move(history.back());
  history.pop_back();
  ShowVisit(std::move(v));
  return true;
}

bool HelpWindow::FollowLink(int n) {
  const Layout& l = CurrentLayout();
  if (n < 0 || n >= static_cast<int>(l.links.size())) return false;
  const std::string target = l.links[static_cast<size_t>(n)].target;
  // The mark stays on the link followed, for when the user comes back.
  focus = n;
  return ShowTopic(target);
}

void HelpWindow::FocusNextLink(bool forward) {
  const Layout& l = CurrentLayout();
  const int count = static_cast<int>(l.links.size());
  if (count == 0) return;
  int n = focus;
  for (int tries = 0; tries < count; ++tries) {
    if (n < 0)
      n = forward ? 0 : count - 1;
    else
      n = (n + (forward ? 1 : -1) + count) % count;
    if (l.links[static_cast<size_t>(n)].line >= 0) break;
  }
  if (l.links[static_cast<size_t>(n)].line < 0) return;
  focus = n;
  const int line = l.links[static_cast<size_t>(n)].line;
  if (line < topLine)
    topLine = line;
  else if (line >= topLine + Rows())
    topLine = line - Rows() + 1;
  topLine = std::clamp(topLine, 0, MaxTop());
  DrawText();
}

int HelpWindow::LinkAt(views::Point p) {
  const views::Point o = TextOrigin();
  if (p.x < o.x || p.y < o.y) return -1;
  const int col = (p.x - o.x) / kCell;
  const int row = (p.y - o.y) / kRowHeight;
  if (col >= Columns() || row >= Rows()) return -1;
  const Layout& l = CurrentLayout();
  const size_t n = static_cast<size_t>(topLine + row);
  if (n >= l.lines.size() || static_cast<size_t>(col) >= l.lines[n].links.size()) return -1;
  return l.lines[n].links[static_cast<size_t>(col)];
}

bool HelpWindow::Key(views::Event& e) {
  switch (e.keyCode) {
    case key::kTab:
    case key::kShiftTab:
      FocusNextLink(e.keyCode == key::kTab);
      return true;
    case key::kEnter:
      if (focus >= 0) FollowLink(focus);
      return true;
    case key::kBackspace:
      Back();
      return true;
    case key::kHome:
      ScrollTo(0);
      return true;
    case key::kEnd:
      ScrollTo(MaxTop());
      return true;
    case key::kEsc:
      e.what = views::evt::kCommand;
      e.command = cmd::kCloseBox;
      e.infoPtr = this;
      return false;  // left pending: whoever closes windows closes it
    default:
      return false;
  }
}

bool HelpWindow::Command(views::Event& e) {
  if (e.infoPtr != bar_.get()) return false;
  const int page = std::max(Rows() - 1, 1);
  switch (e.command) {
    case cmd::kScrollUp: ScrollTo(topLine - 1); return true;
    case cmd::kScrollDown: ScrollTo(topLine + 1); return true;
    case cmd::kScrollPageUp: ScrollTo(topLine - page); return true;
    case cmd::kScrollPageDown: ScrollTo(topLine + page); return true;
    case cmd::kScrollTop:
    case cmd::kScrollCtrlPageUp: ScrollTo(0); return true;
    case cmd::kScrollBottom:
    case cmd::kScrollCtrlPageDown: ScrollTo(MaxTop()); return true;
    case cmd::kScrollToLine:
      ScrollTo(static_cast<int>(std::lround(controls::ScrollFraction(e) * MaxTop())));
      return true;
    default:
      return false;
  }
}

void HelpWindow::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kKeyDown && e.buttons == 0 && Key(e)) {
    ClearEvent(e);
    return;
  }
  if (e.what == views::evt::kMouseWheel && views::RectContains(e.where, bounds)) {
    ScrollTo(topLine + e.wheel * kWheelLines);
    ClearEvent(e);
    return;
  }
  if (e.what == views::evt::kMouseDown && e.buttons == 1) {
    const int link = LinkAt(e.where);
    if (link >= 0) {
      FollowLink(link);
      ClearEvent(e);
      e.infoPtr = this;  // the click brings the window to the front
      return;
    }
  }
  bar_->HandleEvent(e);
  if (e.what == views::evt::kCommand && Command(e)) {
    ClearEvent(e);
    return;
  }
  Window::HandleEvent(e);
}

}  // namespace veltrane::help
