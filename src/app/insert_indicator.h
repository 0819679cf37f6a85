// The insert/overwrite indicator at the bottom right, beside the input-
// method bar: "插入" while the BIOS insert toggle (bit 7 of the shift-state
// byte) is set, "改写" while it is clear. It is not a desktop member; the
// application draws it with the background and asks it to check the toggle
// on idle passes while an editor window is current.
#pragma once

#include <cstdint>

#include "views/view.h"

namespace veltrane::app {

class InsertIndicator : public views::View {
 public:
  static constexpr int kWidth = 49;
  static constexpr int kHeight = 22;
  static constexpr uint8_t kInsertBit = 0x80;

  // At (maxX - 49, maxY - 22) to (maxX, maxY); the toggle as it is now is
  // the first remembered value.
  InsertIndicator();

  // Draws the toggle as it is now and remembers it as shown.
  void Draw() override;
  // Reads the toggle and redraws only when it differs from what was last
  // drawn. Returns the toggle: 1 insert, 0 overwrite.
  virtual uint8_t CheckInsert();

  // 1 when the BIOS insert toggle is set.
  static uint8_t ReadInsertBit();

  uint8_t shownInsertMode;
};

extern InsertIndicator* TheInsertIndicator;

}  // namespace veltrane::app
