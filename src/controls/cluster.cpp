#include "controls/cluster.h"

#include "screen/colours.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/commands.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace kernel = screen::kernel;

namespace {
using colour::kBlack;
using colour::kDarkGrey;
using colour::kGrey;
using colour::kRed;
using colour::kWhite;
constexpr int kRadius = 7;
constexpr int kDotRadius = 3;

void MakeCommand(views::Event& e, uint16_t command, void* sender) {
  e.what = views::evt::kCommand;
  e.command = command;
  e.infoPtr = sender;
}
}  // namespace

// --- ClusterItem ---------------------------------------------------------

ClusterItem::ClusterItem(int x, int y, const std::string& label_, uint8_t* data_, uint16_t kind_)
    : label(label_.substr(0, kMaxLabel)), data(data_), kind(kind_) {
  focused = 0;
  if (IsCheckBox() && data != nullptr) marked = *data != 0 ? 1 : 0;
  size = views::Point{static_cast<int16_t>(8 * label.size() + kLabelOffset), kHeight};
  MoveTo(x, y);
}

void ClusterItem::Draw() {
  const int x1 = bounds.x1, y1 = bounds.y1, y2 = bounds.y1 + kHeight;
  views::HideMouse();
  kernel::SetWriteMode(kernel::kCopyPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  if (IsCheckBox()) {
    screen::GreyThinPanel(x1, y1, x1 + 15, y2, 0);
  } else {
    screen::FillBox(x1, y1, x1 + 16, y2, kGrey);
    kernel::SetColor(kDarkGrey);
    kernel::Arc(x1 + 8, y1 + 8, 45, 225, kRadius);
    kernel::SetColor(kWhite);
    kernel::Arc(x1 + 8, y1 + 8, 226, 44, kRadius);
  }
  // Only the chosen radio button lights its label; every focused check box
  // item does.
  const bool lit = itemFocus != 0 && (IsCheckBox() || marked != 0);
  screen::OutText(x1 + kLabelOffset, y1, label, lit ? kWhite : kBlack);
  if (marked) {
    kernel::SetColor(kRed);
    if (IsCheckBox()) {
      kernel::Line(x1 + 2, y1 + 10, x1 + 6, y2 - 3);
      kernel::Line(x1 + 6, y2 - 3, x1 + 14, y1 + 4);
    } else {
      kernel::SetFillStyle(kernel::kSolidFill, kRed);
      kernel::FillEllipse(x1 + 8, y1 + 8, kDotRadius, kDotRadius);
    }
  }
  views::ShowMouse();
}

void ClusterItem::ToggleFocus() {
  itemFocus = itemFocus ? 0 : 1;
  Draw();
}

void ClusterItem::SetMarked(uint8_t on) {
  on = on != 0 ? 1 : 0;
  if (on == marked) return;
  marked = on;
  Draw();
}

void ClusterItem::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kMouseDown && views::RectContains(e.where, bounds)) {
    if (IsCheckBox()) {
      marked = marked ? 0 : 1;
      Draw();
      MakeCommand(e, cmd::kCheckToggled, this);
    } else if (!marked) {
      marked = 1;
      Draw();
      MakeCommand(e, cmd::kRadioChosen, this);
    }
  } else if (e.what == views::evt::kKeyDown && e.keyCode == cluster::kSpace && IsCheckBox() &&
             itemFocus) {
    marked = marked ? 0 : 1;
    Draw();
    ClearEvent(e);
  }
}

// --- Cluster -------------------------------------------------------------

Cluster::Cluster(int x1, int y1, int x2, int y2, const std::string& title_)
    : title(title_.substr(0, static_cast<size_t>(screen::kMaxString))) {
  focused = 0;
  size = views::Point{static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1)};
  MoveTo(x1, y1);
}

Cluster::~Cluster() = default;

views::Point Cluster::ItemPlace(int n, int x1, int y1, int width, int height) {
  if (kItemSpacing * n < height)
    return views::Point{static_cast<int16_t>(x1 + 10),
                        static_cast<int16_t>(y1 + kItemSpacing * n - 5)};
  // The first column holds the items with 18n below the height. Counting
  // them as (height - 1) div 18 rather than height div 18 keeps a frame
  // whose height is a multiple of 18 from starting its second column one
  // place above the frame.
  const int firstColumn = (height - 1) / kItemSpacing;
  return views::Point{static_cast<int16_t>(x1 + width / 2 + 10),
                      static_cast<int16_t>(y1 + 13 + kItemSpacing * (n - firstColumn - 1))};
}

ClusterItem* Cluster::Item(int n) const {
  if (n < 1 || n > count) return nullptr;
  return items[static_cast<size_t>(n - 1)].get();
}

int Cluster::IndexOf(const void* p) const {
  if (p == nullptr) return 0;
  for (int i = 1; i <= count; ++i)
    if (static_cast<const void*>(Item(i)) == p) return i;
  return 0;
}

bool Cluster::Append(const std::string& label, uint8_t* data, uint16_t kind) {
  if (count >= kMaxItems) return false;
  ++count;
  const views::Point at = ItemPlace(count, origin.x, origin.y, size.x, size.y);
  items.push_back(std::make_unique<ClusterItem>(at.x, at.y, label, data, kind));
  return true;
}

void Cluster::MoveTo(int x, int y) {
  View::MoveTo(x, y);
  for (int i = 1; i <= count; ++i) {
    const views::Point at = ItemPlace(i, x, y, size.x, size.y);
    Item(i)->MoveTo(at.x, at.y);
  }
}

void Cluster::DrawTitle() {
  const int x1 = bounds.x1, y1 = bounds.y1;
  const int n = screen::HotTextLength(title);
  views::HideMouse();
  if (n > 0) screen::FillBox(x1 + 10, y1 - 7, x1 + 8 * n + 9, y1 + 8, kGrey);
  screen::OutText(x1 + 10, y1 - 7, title, clusterFocus ? kFocusColour : kBlack);
  views::ShowMouse();
}

void Cluster::Draw() {
  views::HideMouse();
  screen::EtchedFrame(bounds.x1, bounds.y1, bounds.x2, bounds.y2);
  DrawTitle();
  for (int i = 1; i <= count; ++i) Item(i)->Draw();
  views::ShowMouse();
}

void Cluster::ToggleFocus() {
  clusterFocus = clusterFocus ? 0 : 1;
  focused = clusterFocus;
  DrawTitle();
  ToggleItemsFocus();
}

void Cluster::ClaimMouseDown(views::Event& e) {
  if (e.what == views::evt::kMouseDown && views::RectContains(e.where, bounds)) e.infoPtr = this;
}

}  // namespace veltrane::controls
