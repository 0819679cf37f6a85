// "跳转至特定行": asks for a text line number; the App then sends the
// go-to-line command with the number's address to the active editor.
#pragma once

#include <cstdint>

#include "views/event.h"
#include "views/window.h"

namespace veltrane::editor {

// Built over `line`, focused on the number and centred; not yet inserted.
views::Window* MakeGoToLineDialog(int16_t& line);

// Runs the dialog on `app`'s desktop (its ExecDialog) with `line` starting at
// 1; `e` is the main loop's shared record and ends holding the ending
// command. True when it ended with OK: `line` then holds the number typed.
bool RunGoToLineDialog(views::Window& app, int16_t& line, views::Event& e);

}  // namespace veltrane::editor
