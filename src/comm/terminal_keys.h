// What a key typed into the terminal puts on the serial line: printable
// characters and the input-method bar's two-byte characters as their bytes,
// Enter as CR (CR LF with "send lines with line ends"), Backspace as 08h,
// Ctrl+letters as their control bytes, Esc as 1Bh. Keys without a character
// (function keys, arrows, Alt combinations) send nothing and stay with the
// menus and the window.
#pragma once

#include <cstdint>
#include <string>

#include "comm/comm_settings.h"
#include "views/event.h"

namespace veltrane::comm {

// Empty when the event is not a key that sends.
std::string KeyBytes(const views::Event& e, const AsciiSettings& settings);

// The line end a line of text is sent with.
std::string LineEnd(const AsciiSettings& settings);

}  // namespace veltrane::comm
