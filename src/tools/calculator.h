// The calculator window: a 30-cell display and 25 key buttons in an
// ordinary, non-modal desktop window. The keys and the keyboard both end up
// in the display, which runs the calculator engine and shows its number.
#pragma once

#include <cstdint>
#include <string>

#include "tools/calculator_engine.h"
#include "views/commands.h"
#include "views/window.h"

namespace veltrane::tools {

// One key: a raised grey button with a black outline and its label in red,
// drawn with the graphics kernel's 8 x 8 font (PC character set).
class CalcKey : public views::View {
 public:
  static constexpr int kLabelColour = 4;

  CalcKey(int x, int y, int width, int height, uint8_t keyChar);

  void Draw() override;
  void HandleEvent(views::Event& e) override;
  void MoveTo(int x, int y) override;
  void DrawFace(bool pressed);

  views::Rect rect;
  std::string label;  // at most 2 bytes
  int16_t width;
  int16_t height;
  uint8_t keyChar;
};

// The display: white digits on black in opaque text cells, in a sunken
// frame. Its x is kept on a byte column so the cells line up.
class CalcDisplay : public views::View {
 public:
  CalcDisplay(int x, int y, int width);

  void Draw() override;
  void HandleEvent(views::Event& e) override;
  void MoveTo(int x, int y) override;
  // One key, then the display is redrawn.
  void Press(uint8_t ch);

  CalcEngine engine;
};

class Calculator : public views::Window {
 public:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 200;
  static constexpr int kKeyCount = 25;
  static constexpr int kKeyWidth = 32;
  static constexpr int kKeyHeight = 20;
  // Key characters in order, five a row, left to right, top to bottom.
  static constexpr uint8_t kKeys[kKeyCount] = {'C', 0x1B, '%', 0xF1, 0xFB,  //
                                               '7', '8',  '9', '/',  '^',   //
                                               '4', '5',  '6', '*',  '@',   //
                                               '1', '2',  '3', '-',  '#',   //
                                               '0', '.',  '=', '+',  '&'};

  Calculator();

  void InitContents() override;
  void HandleEvent(views::Event& e) override;

  // Where key i (0 .. 24) lies relative to the window's corner.
  static views::Point KeyOffset(int i);

  CalcDisplay* display = nullptr;
};

// A new calculator, centred, with the first key focused; the caller inserts
// it into the desktop (InsertAndShow) and it stays until the user closes it.
Calculator* OpenCalculator();

}  // namespace veltrane::tools
