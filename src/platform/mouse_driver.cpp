#include "platform/mouse_driver.h"

#include <algorithm>

namespace veltrane::platform {

namespace {
// The driver's own default cursor: an arrow, hot spot at its tip.
CursorShape DefaultShape() {
  CursorShape s;
  s.screenMask = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                  0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
  s.cursorMask = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                  0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
  return s;
}
}  // namespace

MouseDriver::MouseDriver(bool installed, int maxX, int maxY, std::function<void()> poll)
    : installed_(installed), maxX_(maxX), maxY_(maxY), poll_(std::move(poll)) {
  Reset();
}

uint16_t MouseDriver::Reset() {
  if (!installed_) return 0;
  hideCount_ = 1;
  minX_ = 0;
  rangeMaxX_ = maxX_;
  minY_ = 0;
  rangeMaxY_ = maxY_;
  state_.x = static_cast<int16_t>((maxX_ + 1) / 2);
  state_.y = static_cast<int16_t>((maxY_ + 1) / 2);
  shape_ = DefaultShape();
  return 0xFFFF;
}

void MouseDriver::ShowCursor() {
  if (installed_ && hideCount_ > 0) --hideCount_;
}

void MouseDriver::HideCursor() {
  if (installed_) ++hideCount_;
}

MouseState MouseDriver::Read() {
  if (poll_) poll_();
  ++reads_;
  if (!installed_) return MouseState{};
  const MouseState s = state_;
  state_.wheel = 0;
  return s;
}

void MouseDriver::SetPosition(int x, int y) {
  state_.x = static_cast<int16_t>(x);
  state_.y = static_cast<int16_t>(y);
  Clamp();
}

void MouseDriver::SetHorizontalRange(int min, int max) {
  minX_ = std::min(min, max);
  rangeMaxX_ = std::max(min, max);
  Clamp();
}

void MouseDriver::SetVerticalRange(int min, int max) {
  minY_ = std::min(min, max);
  rangeMaxY_ = std::max(min, max);
  Clamp();
}

void MouseDriver::SetGraphicsCursor(const CursorShape& shape) { shape_ = shape; }

void MouseDriver::HostMove(int x, int y) {
  state_.x = static_cast<int16_t>(x);
  state_.y = static_cast<int16_t>(y);
  Clamp();
}

void MouseDriver::HostWheel(int notches) {
  if (installed_)
    state_.wheel = static_cast<int16_t>(std::clamp(state_.wheel + notches, -32768, 32767));
}

void MouseDriver::Clamp() {
  state_.x = static_cast<int16_t>(std::clamp<int>(state_.x, minX_, rangeMaxX_));
  state_.y = static_cast<int16_t>(std::clamp<int>(state_.y, minY_, rangeMaxY_));
}

void MouseDriver::ComposeOver(std::vector<uint8_t>& frame, int width, int height) const {
  if (!CursorVisible()) return;
  const int left = state_.x - shape_.hotX;
  const int top = state_.y - shape_.hotY;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= height) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= width) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
      uint8_t& px = frame[static_cast<size_t>(y) * width + x];
      if (!(shape_.screenMask[row] & bit)) px = 0;
      if (shape_.cursorMask[row] & bit) px ^= 0x0F;
    }
  }
}

}  // namespace veltrane::platform
