#include "controls/colour_palette.h"

#include <algorithm>

#include "controls/label.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace kernel = screen::kernel;

ColourPalette::ColourPalette(int x1, int y1, int x2, int y2, bool isBackground_, Label* sample_,
                             uint8_t* attr_)
    : sample(sample_), attr(attr_), isBackground(isBackground_ ? 1 : 0) {
  size = views::Point{static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1)};
  cellW = static_cast<int16_t>(size.x / kColumns);
  cellH = static_cast<int16_t>(size.y / 2);
  focused = 0;
  MoveTo(x1, y1);
}

int ColourPalette::Colour() const {
  if (attr == nullptr) return 0;
  return isBackground ? *attr >> 4 : *attr & 0x0F;
}

void ColourPalette::DrawMarker() {
  if (attr == nullptr) return;
  const int k = Colour();
  const int xc = bounds.x1 + (k % kColumns) * cellW + cellW / 2;
  const int yc = bounds.y1 + (k / kColumns) * cellH + cellH / 2;
  kernel::SetWriteMode(kernel::kXorPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetColor(palette::kMarkerColour);
  for (int y = yc - 2; y <= yc + 2; ++y) kernel::Line(xc - 2, y, xc + 2, y);
  kernel::SetWriteMode(kernel::kCopyPut);
}

void ColourPalette::ShowInSample() {
  if (sample != nullptr && attr != nullptr) sample->SetColour(*attr);
}

void ColourPalette::Draw() {
  if (!visible) return;
  views::HideMouse();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int x = bounds.x1 + c * cellW, y = bounds.y1 + r * cellH;
      screen::ThinPanel(x, y, x + cellW - 1, y + cellH - 1, 0, kColumns * r + c);
    }
  DrawMarker();
  ShowInSample();
  views::ShowMouse();
}

void ColourPalette::Hide() {
  visible = 0;
  views::HideMouse();
  screen::FillBox(bounds.x1, bounds.y1, bounds.x2, bounds.y2, palette::kHiddenColour);
  views::ShowMouse();
}

void ColourPalette::SetColour(int k) {
  if (attr == nullptr) return;
  k &= 0x0F;
  if (k == Colour()) return;
  views::HideMouse();
  if (visible) DrawMarker();
  *attr = static_cast<uint8_t>(isBackground ? (*attr & 0x0F) | (k << 4) : (*attr & 0xF0) | k);
  if (visible) {
    DrawMarker();
    ShowInSample();
  }
  views::ShowMouse();
}

void ColourPalette::SetAttribute(uint8_t* a) {
  if (a == attr) return;
  views::HideMouse();
  if (visible) DrawMarker();
  attr = a;
  if (visible) {
    DrawMarker();
    ShowInSample();
  }
  views::ShowMouse();
}

// The cells cover 8 cell widths and 2 cell heights; the few pixels of the
// palette's rectangle right of and below them count as the nearest cell.
int ColourPalette::ColourAt(views::Point p) const {
  if (!views::RectContains(p, bounds) || cellW <= 0 || cellH <= 0) return -1;
  const int column = std::min((p.x - bounds.x1) / cellW, kColumns - 1);
  const int row = std::min((p.y - bounds.y1) / cellH, 1);
  return column + kColumns * row;
}

void ColourPalette::HandleEvent(views::Event& e) {
  if (!visible || attr == nullptr) return;
  if (e.what == views::evt::kKeyDown) {
    if (e.keyCode == palette::kLeft) {
      SetColour((Colour() + kColours - 1) % kColours);
      ClearEvent(e);
    } else if (e.keyCode == palette::kRight) {
      SetColour((Colour() + 1) % kColours);
      ClearEvent(e);
    }
  } else if (e.what == views::evt::kMouseDown && e.buttons == 1) {
    const int k = ColourAt(e.where);
    if (k >= 0) {
      SetColour(k);
      ClearEvent(e);
    }
  }
}

}  // namespace veltrane::controls
