// The keyboard's repeat rate and type-ahead buffer, through the BIOS.
#pragma once

#include <cstdint>

namespace veltrane::screen {

// BIOS service 03h/05h: delay 0..3 (0 shortest), rate 0..31 (0 fastest).
// The program calls it once at start with 0 and 0.
void SetTypematic(uint8_t delay, uint8_t rate);
// Reads and discards keys while one is waiting.
void FlushKeyboard();
// The cursor keys, PgUp/PgDn and Home/End, with or without Ctrl, from
// either key block: the keys whose auto-repeat runs on after a slow redraw.
bool IsNavigationKey(uint16_t code);
// Drops the navigation keys waiting in the BIOS buffer; typed characters,
// Enter, Tab, Backspace and every other key stay, in their order.
void DiscardNavigationKeys();

}  // namespace veltrane::screen
