// "设置通信参数": the file-transfer protocol options as check boxes, bound
// straight to the settings and written back only on OK.
#pragma once

#include "comm/comm_settings.h"
#include "views/event.h"
#include "views/window.h"

namespace veltrane::comm {

// Built, focused on the check boxes and centred; not yet inserted anywhere.
views::Window* MakeCommProtocolDialog(ProtocolSettings& s);

// Runs the dialog on `app`'s desktop on the global settings; `e` is the
// main loop's shared event record.
void RunCommProtocolDialog(views::Window& app, views::Event& e);

}  // namespace veltrane::comm
