// "查找字符串": what to find and how, bound straight to the search settings
// (written back only when the dialog ends with OK), and the way the editor
// runs its find and replace dialogs.
#pragma once

#include "editor/search_settings.h"
#include "editor/text_viewer.h"
#include "views/window.h"

namespace veltrane::editor {

// Built, focused on the input line and centred; not yet inserted anywhere.
views::Window* MakeFindDialog(SearchSettings& s);

// Runs a find or replace dialog with `viewer` as its owner (drawn, run,
// disposed; takes ownership). True when it ended with OK (10) or Replace
// All (12); the viewer's goOn becomes 1 exactly for Replace All.
bool RunSearchDialog(TextViewer& viewer, views::Window* dialog);

// The find dialog over the global settings.
bool RunFindDialog(TextViewer& viewer);

}  // namespace veltrane::editor
