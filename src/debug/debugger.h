// Debug in the IDE: the program of the current window assembled (with its
// line map) when it changed, loaded into the simulated 68HC11 and run, in
// slices from the App's idle work, so the menus, the editors and the
// terminal stay live; stepping; breakpoints set on source lines (kept
// across runs and in the settings file), and marked in the editor with the
// line of the next instruction; the Register, Memory, Disassembly and
// chip-register windows; the status line saying how a run goes and why it
// stopped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "debug/debug_desk.h"
#include "debug/debug_session.h"
#include "debug/debug_settings.h"
#include "editor/file_origin.h"
#include "editor/line_marks.h"
#include "views/event.h"

namespace veltrane::views {
class Group;
class View;
class Window;
}  // namespace veltrane::views

namespace veltrane::debug {

class DebugWindow;

class Debugger : public editor::LineMarks {
 public:
  // The colours of marked lines in the editor.
  static constexpr uint8_t kNextLine = 0x30;     // black on cyan: the next instruction
  static constexpr uint8_t kBreakLine = 0x4F;    // white on red: a breakpoint
  static constexpr uint8_t kBreakOff = 0x87;     // light grey on dark grey: one disabled
  static constexpr uint8_t kNextOnBreak = 0x34;  // red on cyan: both
  // How often a running program's windows and status are drawn again (of
  // the device clock).
  static constexpr uint64_t kRunningDrawMicros = 250000;
  // How often a full-speed slice looks for input from the host.
  static constexpr uint64_t kInputLookMicros = 50;

  // The breakpoints of the settings in force are taken at once.
  explicit Debugger(DebugDesk& desk);
  ~Debugger() override;
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // A command of the Debug menu, or Option > Setup Simulator; false for any
  // other.
  bool Command(uint16_t command, views::Event& e);
  // The App's idle work: a slice of a running program, Ctrl+Break, the
  // drawing that waited.
  void Idle();

  Session& Program() { return session_; }
  const Session& Program() const { return session_; }
  DebugDesk& Desk() { return desk_; }

  // The breakpoints into TheDebugSettings (the settings file's form); true
  // when they changed since the settings were last written.
  bool StoreBreakpoints();
  // At the end of the program: breakpoints that moved with edits since
  // are written.
  void KeepAtEnd();
  // Before a bootstrap load over the simulated line: the part the settings
  // ask for, in bootstrap mode, reset and running its loader, as a board's
  // reset button leaves it. The program loaded by Debug > Run keeps its line
  // map; with none (or another part) a new one is made for the S19 text
  // `s19` of `file`. False with the reason when the simulator is not set to
  // bootstrap mode or the S19 does not fit.
  bool ResetIntoLoader(const std::string& file, std::string_view s19, std::string& why);
  // The Full speed item of the menu bar on the desktop shows the setting.
  void ShowFullSpeed();

  // For the debugger's windows.
  // The registers or memory were changed by hand: the windows and the
  // source line follow.
  void Edited();
  // An address breakpoint at `address` on or off.
  void ToggleAddress(uint16_t address);
  // The enabled breakpoint that stops at `address`, if any (-1 for none).
  int BreakpointAt(uint16_t address) const;
  void RunTo(uint16_t address);
  // The breakpoints were changed (the dialog): armed again and kept.
  void BreakpointsChanged();
  // The program a breakpoint that is not on a line is given for: the one
  // loaded, else the current editor window's (not saved for it).
  std::string CurrentProgram();
  // Whether drawing may happen now (no menu box or modal dialog is open).
  bool MayDraw() const;

  // editor::LineMarks
  uint8_t LineAttribute(const editor::TextViewer& viewer, int line) override;
  void LinesChanged(const editor::TextViewer& viewer, int first,
                    const std::vector<std::string>& before,
                    const std::vector<std::string>& after) override;

 private:
  enum class Step : uint8_t { kInto, kOver, kOut };
  void TakeStoredBreakpoints();
  // The breakpoints into the settings, and the settings kept when they
  // changed since last written.
  void WriteChangedBreakpoints();
  // A line or address breakpoint of the loaded program that stops at
  // `address` (enabled or not).
  bool StopsAt(const Breakpoint& b, uint16_t address) const;
  std::string FullPath(const std::string& name);
  std::string ProgramForRun();
  bool NeedsAssembly(const std::string& source);
  // The program ready to run: assembled and loaded when it changed. False
  // when there is none or it could not be made; `fresh` tells that it was
  // just loaded.
  bool Prepare(bool& fresh);
  void Run();
  void DoStep(Step step);
  void RunToCursor();
  void Reset();
  void ToggleAtCursor();
  void SetFullSpeed(bool on);
  // After a run or step was started: Started while it goes on, else
  // Stopped.
  void StartedOrStopped();
  void Started();
  void Stopped();
  void ShowStop();
  void ShowRunning();
  void Notice(const std::string& text);
  template <typename W>
  void OpenWindow();
  // The desktop's current window, null when it has none.
  views::View* CurrentView() const;
  std::vector<DebugWindow*> Windows() const;

  DebugDesk& desk_;
  Session session_;
  std::vector<StoredBreakpoint> foreign_;  // of files no drive holds this run
  std::map<std::string, editor::DiskStamp> stamps_;  // of the loaded program's files
  ChipSetup loadedSetup_;
  std::map<std::string, std::string> fullPaths_;
  std::vector<StoredBreakpoint> written_;  // as last written to the settings file
  uint64_t lastDrawn_ = 0;
  bool runningShown_ = false;
  bool stopToShow_ = false;
};

// The setup of the chip the settings ask for.
ChipSetup SetupOf(const DebugSettings& s);

}  // namespace veltrane::debug
