// The small "line:column" panel under each editor, with a star when the
// text has been changed, in red on light green.
#pragma once

#include <cstdint>
#include <string>

#include "views/view.h"

namespace veltrane::editor {

class PositionIndicator : public views::View {
 public:
  static constexpr int kWidth = 90;
  static constexpr int kHeight = 17;
  static constexpr uint8_t kAttribute = 0xA4;  // red on light green
  static constexpr int kFill = 10;             // light green

  PositionIndicator(int x, int y);

  void Draw() override;
  // Only the text, on the panel drawn before.
  virtual void DrawText();
  // Stores and redraws the text only when a value changed.
  void Set(uint8_t dirty, int line, int column);

  // Line right-aligned in five, ":", column, padded to ten characters; the
  // tenth is "*" for a changed text: " 1234:7  *".
  static std::string Text(uint8_t dirty, int line, int column);

  int line = 0;
  int column = 0;
  uint8_t dirty = 0;
};

}  // namespace veltrane::editor
