// "设置编辑器环境": the five editor switches as check boxes. The boxes are
// bound straight to the settings; they write back only when the dialog
// ends with OK, so Cancel leaves every switch as it was.
#pragma once

#include "editor/editor_settings.h"
#include "views/event.h"
#include "views/window.h"

namespace veltrane::editor {

// Built, focused on the check boxes and centred; not yet inserted anywhere.
views::Window* MakeEditorOptionsDialog(EditorSettings& s);

// Runs the dialog on `app`'s desktop (its ExecView) on the global settings;
// `e` is the main loop's shared event record, which ends holding the
// dialog's ending command.
void RunEditorOptionsDialog(views::Window& app, views::Event& e);

}  // namespace veltrane::editor
