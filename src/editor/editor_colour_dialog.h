// "设置颜色": the colour dialog over the editor's three colour attributes.
// The text and block colours may take any foreground and background; the
// cursor is drawn in its foreground only, so only that half is offered.
#pragma once

#include "controls/colour_dialog.h"
#include "editor/editor_settings.h"
#include "views/event.h"
#include "views/window.h"

namespace veltrane::editor {

// Built with the three names, focused on the list and centred; not yet
// inserted anywhere. OK writes the three bytes of `s`.
controls::ColourDialog* MakeEditorColourDialog(EditorSettings& s);

// Runs the dialog on `app`'s desktop on the global settings. Colours apply
// to editor windows opened afterwards.
void RunEditorColourDialog(views::Window& app, views::Event& e);

}  // namespace veltrane::editor
