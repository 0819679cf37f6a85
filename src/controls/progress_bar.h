// A bar filled in whole percent from the left, in red on light green, shown
// by the editor while a file loads or saves. It may save the screen under
// itself when first drawn and put it back when it goes.
#pragma once

#include <cstdint>

#include "views/view.h"

namespace veltrane::controls {

namespace bar {
constexpr uint16_t kFramed = 0x01;     // a sunken light-green panel under the fill
constexpr uint16_t kSaveUnder = 0x02;  // keep the screen beneath it
}  // namespace bar

class ProgressBar : public views::View {
 public:
  static constexpr int kFrameColour = 10;  // light green
  static constexpr int kFillColour = 4;    // red

  ProgressBar(int x, int y, int width, int height, uint16_t barFlags);
  ~ProgressBar() override;  // puts back the saved screen

  void Draw() override;
  // f x 100, truncated, becomes the percentage; the fill is repainted only
  // when that changes. Fractions above 1 (and below 0) are ignored.
  void SetFraction(double f);
  // Puts back what lay under the bar (with kSaveUnder, once drawn); later
  // calls do nothing.
  void RestoreUnder();

  uint16_t barFlags = 0;
  void* savedUnder = nullptr;
  uint16_t savedSize = 0;
  int16_t percent = 0;

 private:
  // The last column the fill covers at `p` percent.
  int FillEnd(int p) const;
  void DrawFill(int oldPercent);
};

}  // namespace veltrane::controls
