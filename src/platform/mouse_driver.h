// The mouse driver of interrupt 33h: reset, show/hide (the driver's own
// counter), position and buttons, ranges and the graphics cursor shape. The
// cursor is not drawn into the framebuffer: the host composes it over the
// frame when it presents, so drawing never damages it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace veltrane::platform {

struct CursorShape {
  std::array<uint16_t, 16> screenMask{};  // AND mask, bit 15 the leftmost pixel
  std::array<uint16_t, 16> cursorMask{};  // XOR mask
  int16_t hotX = 0;
  int16_t hotY = 0;
};

struct MouseState {
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  int16_t x = 0;
  int16_t y = 0;
  // The wheel extension of function 3: notches turned since the last read,
  // positive towards the user (down the text).
  int16_t wheel = 0;
};

class MouseDriver {
 public:
  MouseDriver(bool installed, int maxX, int maxY, std::function<void()> poll);

  bool Installed() const { return installed_; }

  // Function 0: hides the cursor, centres it, resets ranges; 0xFFFF when a
  // driver is present, else 0.
  uint16_t Reset();
  void ShowCursor();                                 // function 1
  void HideCursor();                                 // function 2
  MouseState Read();                                 // function 3 (polls the host first)
                                                     // and clears the wheel counter
  void SetPosition(int x, int y);                    // function 4
  void SetHorizontalRange(int min, int max);         // function 7
  void SetVerticalRange(int min, int max);           // function 8
  void SetGraphicsCursor(const CursorShape& shape);  // function 9

  // Host side.
  void HostMove(int x, int y);
  void HostButtons(uint16_t buttons) { state_.buttons = buttons; }
  void HostWheel(int notches);
  MouseState Peek() const { return state_; }
  bool CursorVisible() const { return installed_ && hideCount_ == 0; }
  const CursorShape& Shape() const { return shape_; }
  // Counts the reads, so a script can tell the program has seen a change.
  uint64_t Reads() const { return reads_; }

  // Draws the cursor over a frame of colour numbers (640 wide) the way the
  // driver does on a 16-colour screen: AND with the screen mask (a clear bit
  // gives black), then XOR with the cursor mask (colour ^ 15).
  void ComposeOver(std::vector<uint8_t>& frame, int width, int height) const;

 private:
  void Clamp();

  bool installed_;
  int maxX_, maxY_;
  std::function<void()> poll_;
  MouseState state_;
  int minX_ = 0, rangeMaxX_ = 0, minY_ = 0, rangeMaxY_ = 0;
  int hideCount_ = 1;  // driver counter: visible at 0
  CursorShape shape_;
  uint64_t reads_ = 0;
};

}  // namespace veltrane::platform
