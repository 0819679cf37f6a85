// A dialog that shows how far a long job has come: a text line, a row of 25
// blue cells filling from the left, the percentage and the button "中止"
// that ends it with cancel (11). The serial send and receive windows are
// built on it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "views/rect.h"
#include "views/window.h"

namespace veltrane::controls {

class Label;

class ProgressWindow : public views::Window {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 120;
  static constexpr int kCells = 25;
  static constexpr int kCellPitch = 10;  // 9 pixels of blue, a 1-pixel gap
  static constexpr int kCellColour = 1;  // blue

  // `f` (clamped to 0..1) sets the cells and the percentage shown at the
  // start. Not yet inserted anywhere; "中止" has the focus and the window is
  // centred.
  ProgressWindow(const std::string& title, const std::string& text, double f);

  void Draw() override;
  void MoveTo(int x, int y) override;

  // Fills the cells up to 25 x f rounded (above 1 counts as 1); the
  // percentage changes with a new cell, and at the end (1 - f < 0.01).
  void ShowFraction(double f);
  // Empties the cells and shows "0%".
  void ResetProgress();

  // 25 x f, rounded half away from zero.
  static int CellsFor(double f) { return static_cast<int>(std::lround(kCells * f)); }
  // The decimal of f x 100 rounded, then "%".
  static std::string PercentText(double f);

  int16_t cells = kCells;
  int16_t filled = 0;
  Label* textLabel = nullptr;
  Label* percentLabel = nullptr;
  views::Rect barRect;

 private:
  void DrawBarPanel();
  void DrawCells(int from, int to);
};

}  // namespace veltrane::controls
