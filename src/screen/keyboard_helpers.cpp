#include "screen/keyboard_helpers.h"

#include "platform/machine.h"

namespace veltrane::screen {

void SetTypematic(uint8_t delay, uint8_t rate) {
  platform::Machine::Current().keyboard.SetTypematic(delay, rate);
}

void FlushKeyboard() {
  auto& keyboard = platform::Machine::Current().keyboard;
  while (keyboard.KeyWaiting()) keyboard.ReadKey();
}

}  // namespace veltrane::screen
