// The keyboard's repeat rate and type-ahead buffer, through the BIOS.
#pragma once

#include <cstdint>

namespace veltrane::screen {

// BIOS service 03h/05h: delay 0..3 (0 shortest), rate 0..31 (0 fastest).
// The program calls it once at start with 0 and 0.
void SetTypematic(uint8_t delay, uint8_t rate);
// Reads and discards keys while one is waiting.
void FlushKeyboard();

}  // namespace veltrane::screen
