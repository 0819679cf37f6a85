// The settings that last from one run to the next: the editor's options and
// colours, the serial line and protocol settings, the printer settings and
// the help's quick facts,
// kept as an INI text in $XDG_CONFIG_HOME/veltrane/settings.ini (by default
// ~/.config/veltrane/settings.ini).
//
// The program starts from the built-in defaults and reads the file over
// them. A missing file leaves the defaults without a word. A damaged line
// costs only itself: every sound key is used, and each line that is not is
// reported with the file's name and the line's number, on stderr and, once
// the desktop is drawn, in a message box. Right before such a file is first
// written again, its text is kept beside it as settings.ini.bad. A name
// that leads to something other than a regular file (a FIFO, a device, a
// directory), a file that cannot be read and one far too large for a
// settings file are not used at all, and never written. The file is written
// whole (a temporary file renamed over it) each time a settings dialog ends
// with OK; a symbolic link there stays, and the file it leads to is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comm/comm_settings.h"
#include "debug/debug_settings.h"
#include "editor/editor_settings.h"
#include "help/help_settings.h"
#include "print/printer_settings.h"

namespace veltrane::app {

// Every setting the file holds.
struct StoredSettings {
  editor::EditorSettings editor;
  comm::CommSettings comm;
  print::PrinterSettings printer;
  help::HelpSettings help;
  debug::DebugSettings debug;
};

// The program's settings now in force (copies of the global sets).
StoredSettings CurrentSettings();
// Puts `s` in force; the serial line settings are derived again.
void UseSettings(const StoredSettings& s);
// The built-in defaults.
StoredSettings DefaultSettings();

// The file's text for `s`.
std::string SettingsText(const StoredSettings& s);

// A line of a settings text that was not used, and why.
struct SettingsProblem {
  int line = 0;  // counted from 1
  std::string what;
};

// Reads a text over the defaults into `out`: every sound key is taken (the
// last of a key given twice), and each line that is not sound is one
// problem, in the order of the lines. Nothing for a sound text.
std::vector<SettingsProblem> ParseSettingsText(std::string_view text, StoredSettings& out);

// Where the settings file of a user with these variables is; empty when
// neither gives an absolute directory.
std::string SettingsPathFor(const char* xdgConfigHome, const char* home);

// The settings file of one run: what reading it found, and whether its
// damaged text has been kept yet.
class SettingsFile {
 public:
  // A settings file is a few hundred bytes; anything far larger is not one.
  static constexpr size_t kMaxBytes = 64 * 1024;

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  // Puts the defaults in force, then whatever the file holds that is sound.
  void Load();
  // Writes the settings now in force; a damaged text read at Load is first
  // kept as BadPath() (once: later writes replace only the file). Returns
  // why nothing was written, else empty.
  std::string Save();

  const std::string& Path() const { return path_; }
  std::string BadPath() const { return path_ + ".bad"; }
  const std::vector<SettingsProblem>& Problems() const { return problems_; }
  // Why the file is not used at all and never written; empty when it is.
  const std::string& Refusal() const { return refusal_; }

  // What Load found, one line each, without a line end: "PATH:LINE: why"
  // for each problem and a last line on what follows from them, or
  // "PATH: why" for a refused file. None when there was nothing to tell.
  std::vector<std::string> Report() const;
  // The same in short, for a message box (lines joined by "\r"): how many
  // problems, the first two, and where the damaged text is kept. Empty when
  // there was nothing to tell.
  std::string Notice() const;

 private:
  std::string path_;
  std::vector<SettingsProblem> problems_;
  std::string refusal_;
  // The damaged text read, kept as BadPath() before the first write; empty
  // for a sound file and once it is kept.
  std::string damaged_;
};

// Start-up: the settings from `path`, the file this run uses from then on,
// and on stderr what was wrong with it. An empty path (--no-settings):
// nothing is read or written.
void LoadSettingsAtStart(const std::string& path);
// What the start found, for the message box shown once the desktop is
// drawn; empty when there is nothing to tell.
std::string SettingsNoticeAtStart();
// After a settings dialog's OK: the settings written, or on stderr why not.
void SaveSettingsAfterOk();

}  // namespace veltrane::app
