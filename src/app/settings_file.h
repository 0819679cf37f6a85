// The settings that last from one run to the next: the editor's options and
// colours, the serial line and protocol settings and the printer settings,
// kept as an INI text in $XDG_CONFIG_HOME/veltrane/settings.ini (by default
// ~/.config/veltrane/settings.ini).
//
// The program starts from the built-in defaults and reads the file over
// them. A missing file leaves the defaults without a word; a file that
// cannot be read or is damaged leaves every setting at its default and
// costs one warning line on stderr, never the start. The file is written
// whole (a temporary file renamed over it) each time a settings dialog
// ends with OK.
#pragma once

#include <string>
#include <string_view>

#include "comm/comm_settings.h"
#include "editor/editor_settings.h"
#include "print/printer_settings.h"

namespace veltrane::app {

// Every setting the file holds.
struct StoredSettings {
  editor::EditorSettings editor;
  comm::CommSettings comm;
  print::PrinterSettings printer;
};

// The program's settings now in force (copies of the three global sets).
StoredSettings CurrentSettings();
// Puts `s` in force; the serial line settings are derived again.
void UseSettings(const StoredSettings& s);
// The built-in defaults.
StoredSettings DefaultSettings();

// The file's text for `s`.
std::string SettingsText(const StoredSettings& s);
// Reads a file's text over the defaults into `out`. Empty when it was
// sound; else why not ("line 3: ..."), and `out` holds the defaults. Keys
// and sections this program does not know are passed over.
std::string ParseSettingsText(std::string_view text, StoredSettings& out);

// Where the settings file of a user with these variables is; empty when
// neither gives an absolute directory.
std::string SettingsPathFor(const char* xdgConfigHome, const char* home);

// The file used by this run; empty (--no-settings, or a program body run
// inside a test): nothing is read or written.
extern std::string TheSettingsPath;

// Start-up: the defaults, then the file over them. Returns the warning to
// show (empty when there is none).
std::string LoadSettings(const std::string& path);
// Writes the settings now in force. Returns why it failed, else empty.
std::string SaveSettings(const std::string& path);

// What the program does at start and after a settings dialog's OK, with
// the warning (if any) on stderr.
void LoadSettingsAtStart();
void SaveSettingsAfterOk();

}  // namespace veltrane::app
