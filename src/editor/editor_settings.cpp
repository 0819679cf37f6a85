/*
 * Holds the shared settings record, reset in place so references stay valid.
 */
#include "editor/editor_settings.h"

namespace veltrane::editor {

EditorSettings TheEditorSettings;

void ResetEditorSettings() { TheEditorSettings = EditorSettings{}; }

}  // namespace veltrane::editor
