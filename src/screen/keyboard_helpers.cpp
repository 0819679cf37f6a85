#include "screen/keyboard_helpers.h"

#include "platform/machine.h"

namespace veltrane::screen {

void SetTypematic(uint8_t delay, uint8_t rate) {
  platform::Machine::Current().keyboard.SetTypematic(delay, rate);
}

bool IsNavigationKey(uint16_t code) {
  // A keypad digit with Num Lock on has the same scan code, with its digit
  // in the character byte: that is typing.
  const uint8_t character = code & 0xFF;
  if (character != 0x00 && character != 0xE0) return false;
  switch (code >> 8) {
    case 0x47:  // Home
    case 0x48:  // Up
    case 0x49:  // PgUp
    case 0x4B:  // Left
    case 0x4D:  // Right
    case 0x4F:  // End
    case 0x50:  // Down
    case 0x51:  // PgDn
    case 0x73:  // Ctrl+Left
    case 0x74:  // Ctrl+Right
    case 0x75:  // Ctrl+End
    case 0x76:  // Ctrl+PgDn
    case 0x77:  // Ctrl+Home
    case 0x84:  // Ctrl+PgUp
    case 0x8D:  // Ctrl+Up
    case 0x91:  // Ctrl+Down
      return true;
    default:
      return false;
  }
}

void DiscardNavigationKeys() {
  auto& keyboard = platform::Machine::Current().keyboard;
  keyboard.KeyWaiting();  // lets the host deliver what it holds
  keyboard.Discard(IsNavigationKey);
}

void FlushKeyboard() {
  auto& keyboard = platform::Machine::Current().keyboard;
  while (keyboard.KeyWaiting()) keyboard.ReadKey();
}

}  // namespace veltrane::screen
