// The editor's behaviour switches and colour attributes: global for the
// run of the program, shared by every editor window, changed only by the
// editor options and colour dialogs (and read from the settings file at
// start, see app/settings_file.h).
//
// The switches are read each time the operation that uses them runs, so a
// change applies at once to every window; the colours are copied into a
// text view when it is created, so only windows opened afterwards take a
// new colour.
#pragma once

#include <cstdint>

namespace veltrane::editor {

struct EditorSettings {
  uint8_t createBackup = 1;          // Save keeps the old file as "BAK"
  uint8_t autoIndent = 1;            // Enter indents like the current line
  uint8_t deleteTrailingSpaces = 1;  // Save drops trailing spaces
  uint8_t showEolMarks = 0;          // line-end and end-of-text marks
  uint8_t generateTabs = 1;          // Save turns runs of eight spaces into TABs
  // Attributes: foreground in the low nibble, background in the high one.
  uint8_t normalColour = 0x9E;  // yellow on light blue
  uint8_t blockColour = 0xF1;   // blue on white
  uint8_t cursorColour = 0x04;  // red; only the foreground counts
};

// The one set of editor settings of the program.
extern EditorSettings TheEditorSettings;

// Back to the built-in defaults (program start).
void ResetEditorSettings();

}  // namespace veltrane::editor
