// State the framework and the IDE share for the whole run.
#pragma once

#include <cstdint>

#include "views/rect.h"

namespace veltrane::views {

// The area windows may occupy while moved or sized: below the menu bar and
// above the status line. Set when the application starts.
extern Rect DeskLimits;
// The close-permit flag: the caller sets it to 1 and asks QueryClose; any
// view may clear it to veto closing or quitting.
extern uint8_t MayClose;

}  // namespace veltrane::views
