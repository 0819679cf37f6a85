// "替换字符串": what to replace by what and how, bound straight to the
// search settings (written back only by OK or Replace All).
#pragma once

#include "editor/search_settings.h"
#include "editor/text_viewer.h"
#include "views/window.h"

namespace veltrane::editor {

// Built, focused on the first input line and centred; not yet inserted.
views::Window* MakeReplaceDialog(SearchSettings& s);

// The replace dialog over the global settings, run for `viewer`: true for
// OK or Replace All, and goOn = 1 exactly for Replace All.
bool RunReplaceDialog(TextViewer& viewer);

}  // namespace veltrane::editor
