// "ASCII码设置": the text-mode sending and receiving options as two groups
// of check boxes, bound straight to the settings and written back only on
// OK.
#pragma once

#include "comm/comm_settings.h"
#include "views/event.h"
#include "views/window.h"

namespace veltrane::comm {

// Built, focused on the first group and centred; not yet inserted anywhere.
views::Window* MakeAsciiCodeDialog(AsciiSettings& s);

// Runs the dialog on `app`'s desktop on the global settings; `e` is the
// main loop's shared event record.
void RunAsciiCodeDialog(views::Window& app, views::Event& e);

}  // namespace veltrane::comm
