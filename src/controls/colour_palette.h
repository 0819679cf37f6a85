// The 16 standard colours in two rows of eight sunken cells, with a marker
// on the colour one nibble of an attribute byte holds: the low nibble for a
// foreground palette, the high nibble for a background one. Left and Right
// step through the colours (wrapping round), a click picks one; every
// change repaints the sample label in the attribute.
#pragma once

#include <cstdint>

#include "views/event.h"
#include "views/keys.h"
#include "views/view.h"

namespace veltrane::controls {

class Label;

namespace palette {
using key::kLeft;
using key::kRight;
constexpr int kMarkerColour = 2;  // green, drawn exclusive-or
constexpr int kHiddenColour = 7;
}  // namespace palette

class ColourPalette : public views::View {
 public:
  static constexpr int kColours = 16;
  static constexpr int kColumns = 8;

  // `sample` (may be null) shows the attribute after every change; `attr`
  // (may be null: no marker, no keys) is the byte being edited.
  ColourPalette(int x1, int y1, int x2, int y2, bool isBackground, Label* sample, uint8_t* attr);

  void HandleEvent(views::Event& e) override;
  void Draw() override;  // only while visible
  // Leaves a grey area where the palette was.
  void Hide() override;

  // The colour this palette's nibble of the attribute holds (0 without one).
  int Colour() const;
  // Sets this palette's nibble of the attribute to colour k (0..15); the
  // marker moves and the sample follows when the palette is visible.
  void SetColour(int k);
  // Edits another byte: while visible the marker leaves the old colour and
  // shows the new one.
  void SetAttribute(uint8_t* a);
  // The colour of the cell at point p, or -1 when p is outside the palette.
  int ColourAt(views::Point p) const;

  Label* sample = nullptr;
  uint8_t* attr = nullptr;
  int16_t cellW = 0;
  int16_t cellH = 0;
  uint8_t isBackground = 0;

 private:
  // Drawn exclusive-or: a second call takes it away again.
  void DrawMarker();
  void ShowInSample();
};

}  // namespace veltrane::controls
