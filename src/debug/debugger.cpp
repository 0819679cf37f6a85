#include "debug/debugger.h"

#include <algorithm>

#include "controls/message_box.h"
#include "debug/breakpoint_dialog.h"
#include "debug/chip_registers_window.h"
#include "debug/debug_window.h"
#include "debug/disassembly_window.h"
#include "debug/hex_text.h"
#include "debug/memory_window.h"
#include "debug/register_window.h"
#include "debug/sim_serial_line.h"
#include "debug/simulator_dialog.h"
#include "editor/edit_window.h"
#include "editor/source_file.h"
#include "editor/text_editor.h"
#include "platform/dos_path.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "views/commands.h"
#include "views/error_handlers.h"
#include "views/group.h"
#include "views/menu_bar.h"
#include "views/menu_box.h"
#include "views/status_line.h"

namespace veltrane::debug {

DebugSettings TheDebugSettings;

namespace {

using platform::Gb;

platform::Machine& M() { return platform::Machine::Current(); }

std::string FullSpeedText(bool on) {
  return std::string("Full speed         ") + (on ? "[x]" : "[ ]");
}

}  // namespace

ChipSetup SetupOf(const DebugSettings& s) {
  ChipSetup setup;
  setup.profile = s.chipChoice == 2 ? &sim11::ProfileA8() : &sim11::ProfileE9();
  setup.mode = s.modeChoice == 2   ? sim11::OperatingMode::kSingleChip
               : s.modeChoice == 3 ? sim11::OperatingMode::kBootstrap
                                   : sim11::OperatingMode::kExpanded;
  setup.eclockHz = static_cast<uint32_t>(std::max<int32_t>(s.eclockKhz, 1)) * 1000;
  return setup;
}

Debugger::Debugger(DebugDesk& desk)
    : desk_(desk),
      session_([] { return platform::Machine::Current().DeviceMicroseconds(); },
               platform::Machine::Current().Virtual() != nullptr) {
  session_.SetFullSpeed(TheDebugSettings.fullSpeed != 0);
  // A key, a click or a move of the mouse, or Ctrl+Break, ends a full-speed
  // slice, so the IDE answers as fast as when nothing runs.
  // The host is asked for input a few thousand times a second, not after
  // every piece.
  session_.SetYield([mouse = platform::MouseState{}, asked = uint64_t{0}]() mutable {
    platform::Machine& m = platform::Machine::Current();
    const uint64_t now = m.DeviceMicroseconds();
    if (now - asked >= kInputLookMicros) {
      asked = now;
      m.PollBusy();
    }
    const platform::MouseState at = m.mouse.Peek();
    const bool moved = at.x != mouse.x || at.y != mouse.y || at.buttons != mouse.buttons ||
                       at.wheel != mouse.wheel;
    mouse = at;
    return m.keyboard.Pending() > 0 || moved || views::BreakFlag != 0;
  });
  // A program waiting for the SCI waits on while a COM port is on the wire.
  session_.SetOutsideWake([] { return SciWire::The().LineOpen(); });
  TakeStoredBreakpoints();
  written_ = TheDebugSettings.breakpoints;
}

Debugger::~Debugger() = default;

void Debugger::TakeStoredBreakpoints() {
  platform::Dos& dos = M().dos;
  for (const StoredBreakpoint& s : TheDebugSettings.breakpoints) {
    const std::optional<std::string> file = dos.DosPathOf(s.hostFile);
    std::string error;
    std::optional<Breakpoint> b =
        file ? ParseBreakpointValue(s.value, *file, error) : std::nullopt;
    if (b)
      session_.Breakpoints().push_back(std::move(*b));
    else
      foreign_.push_back(s);
  }
}

bool Debugger::StoreBreakpoints() {
  platform::Dos& dos = M().dos;
  std::vector<StoredBreakpoint> stored = foreign_;
  for (const Breakpoint& b : session_.Breakpoints()) {
    // The settings file's key ends at "=" and is trimmed.
    const std::optional<std::string> host = dos.HostPath(b.file);
    if (host && !host->empty() && host->find('=') == std::string::npos && host->front() == '/' &&
        host->back() != ' ')
      stored.push_back({*host, BreakpointValue(b)});
  }
  TheDebugSettings.breakpoints = std::move(stored);
  return TheDebugSettings.breakpoints != written_;
}

void Debugger::KeepAtEnd() { WriteChangedBreakpoints(); }

void Debugger::BreakpointsChanged() {
  session_.BreakpointsChanged();
  WriteChangedBreakpoints();
}

void Debugger::WriteChangedBreakpoints() {
  if (StoreBreakpoints()) {
    desk_.KeepSettings();
    written_ = TheDebugSettings.breakpoints;
  }
}

std::string Debugger::FullPath(const std::string& name) {
  const auto it = fullPaths_.find(name);
  if (it != fullPaths_.end()) return it->second;
  std::string full;
  if (M().dos.Truename(name, full) != 0) full = name;
  fullPaths_[name] = full;
  return full;
}

bool Debugger::MayDraw() const {
  if (views::MenuBoxesOpen() > 0) return false;
  views::Group& desktop = desk_.Desktop();
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* w = dynamic_cast<views::Window*>(n->view))
      if (w->modal) return false;
  return true;
}

views::View* Debugger::CurrentView() const {
  views::Group& desktop = desk_.Desktop();
  return desktop.HasWindows() ? desktop.Current() : nullptr;
}

std::vector<DebugWindow*> Debugger::Windows() const {
  std::vector<DebugWindow*> found;
  views::Group& desktop = desk_.Desktop();
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* w = dynamic_cast<DebugWindow*>(n->view)) found.push_back(w);
  return found;
}

template <typename W>
void Debugger::OpenWindow() {
  views::Group& desktop = desk_.Desktop();
  for (DebugWindow* w : Windows())
    if (dynamic_cast<W*>(w) != nullptr) {
      desktop.Select(w);
      return;
    }
  desktop.InsertAndShow(views::Window::Create<W>(*this));
}

void Debugger::Notice(const std::string& text) {
  if (views::TheStatusLine == nullptr) return;
  std::string shown = text.substr(0, 76);
  views::TheStatusLine->ShowNotice(shown);
}

// ---------------------------------------------------------------------------
// Commands.

bool Debugger::Command(uint16_t command, views::Event& e) {
  switch (command) {
    case cmd::kRun:
      Run();
      return true;
    case cmd::kStepInto:
      DoStep(Step::kInto);
      return true;
    case cmd::kStepOver:
      DoStep(Step::kOver);
      return true;
    case cmd::kStepOut:
      DoStep(Step::kOut);
      return true;
    case cmd::kRunToCursor:
      RunToCursor();
      return true;
    case cmd::kResetProgram:
      Reset();
      return true;
    case cmd::kStopProgram:
      if (session_.State() == SessionState::kRunning) {
        session_.Stop();
        Stopped();
      }
      return true;
    case cmd::kToggleBreakpoint:
      ToggleAtCursor();
      return true;
    case cmd::kBreakPoints:
      RunBreakpointDialog(*this, CurrentProgram(), e);
      desk_.RedrawAll();
      return true;
    case cmd::kRegister:
      OpenWindow<RegisterWindow>();
      return true;
    case cmd::kMemoryWindow:
      OpenWindow<MemoryWindow>();
      return true;
    case cmd::kDisassemblyWindow:
      OpenWindow<DisassemblyWindow>();
      return true;
    case cmd::kChipRegistersWindow:
      OpenWindow<ChipRegistersWindow>();
      return true;
    case cmd::kFullSpeed:
      SetFullSpeed(TheDebugSettings.fullSpeed == 0);
      desk_.KeepSettings();
      return true;
    case cmd::kSimulatorSetup:
      if (RunSimulatorDialog(desk_.DialogOwner(), e)) {
        SetFullSpeed(TheDebugSettings.fullSpeed != 0);
        desk_.KeepSettings();
      }
      return true;
    default:
      return false;
  }
}

void Debugger::SetFullSpeed(bool on) {
  TheDebugSettings.fullSpeed = on ? 1 : 0;
  session_.SetFullSpeed(on);
  ShowFullSpeed();
}

void Debugger::ShowFullSpeed() {
  views::Group& desktop = desk_.Desktop();
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* bar = dynamic_cast<views::MenuBar*>(n->view))
      if (views::MenuBox::Entry* item = bar->FindEntry(cmd::kFullSpeed))
        item->text = FullSpeedText(TheDebugSettings.fullSpeed != 0);
}

std::string Debugger::ProgramForRun() {
  views::View* current = CurrentView();
  auto* w = dynamic_cast<editor::EditWindow*>(current);
  if (session_.Loaded() && w != nullptr && !w->editor->file.fileName.empty()) {
    const std::string file = FullPath(w->editor->file.fileName);
    if (platform::EqualNoCase(file, session_.Source()) ||
        (session_.Map() != nullptr && session_.Map()->HasFile(file)))
      return session_.Source();
  }
  if (w != nullptr || dynamic_cast<DebugWindow*>(current) == nullptr) {
    const std::string source = desk_.ProgramSource();
    if (!source.empty()) return FullPath(source);
  }
  return session_.Loaded() ? session_.Source() : std::string();
}

std::string Debugger::CurrentProgram() {
  if (session_.Loaded()) return session_.Source();
  auto* w = dynamic_cast<editor::EditWindow*>(CurrentView());
  return w != nullptr ? FullPath(w->SaveName()) : std::string();
}

bool Debugger::NeedsAssembly(const std::string& source) {
  if (!session_.Loaded() || !platform::EqualNoCase(source, session_.Source())) return true;
  if (SetupOf(TheDebugSettings) != loadedSetup_) return true;
  for (const auto& [file, stamp] : stamps_) {
    if (editor::EditWindow* w = desk_.WindowOn(file, false))
      if (w->editor->Buffer().Modified() != 0) return true;
    if (editor::StampOf(file) != stamp) return true;
  }
  return false;
}

bool Debugger::Prepare(bool& fresh) {
  fresh = false;
  const std::string source = ProgramForRun();
  if (source.empty()) {
    Notice(Gb("没有可运行的程序: 先打开源程序"));
    return false;
  }
  if (!NeedsAssembly(source)) return true;
  const std::string mapFile = screen::ChangeExt(source, "MAP");
  const bool wasRunning = session_.State() == SessionState::kRunning;
  if (wasRunning) session_.Stop();
  if (!desk_.AssembleForRun(source, mapFile)) return false;
  const std::optional<std::string> s19 = screen::ReadWholeFile(screen::ChangeExt(source, "S19"));
  const std::optional<std::string> mapText = screen::ReadWholeFile(mapFile);
  std::string error;
  std::optional<LineMap> map;
  if (mapText) {
    map = LineMap::Parse(*mapText, [](const std::string& host) {
      return platform::Machine::Current().dos.DosPathOf(host);
    }, error);
  }
  const ChipSetup setup = SetupOf(TheDebugSettings);
  if (!s19 || !session_.Load(setup, *s19, std::move(map), source, error)) {
    if (!s19) error = Gb("读不出 ") + screen::ChangeExt(source, "S19");
    views::Event e;
    desk_.DialogOwner().ExecView(
        views::Window::Create<controls::MessageBox>(
            "Run", screen::FileNamePart(source) + ": " + error, controls::mb::kOkButton),
        e);
    return false;
  }
  loadedSetup_ = setup;
  session_.SetFullSpeed(TheDebugSettings.fullSpeed != 0);
  stamps_.clear();
  stamps_[source] = editor::StampOf(source);
  if (const LineMap* m = session_.Map())
    for (const std::string& f : m->Files()) stamps_[f] = editor::StampOf(f);
  fresh = true;
  return true;
}

bool Debugger::ResetIntoLoader(const std::string& file, std::string_view s19, std::string& why) {
  const ChipSetup wanted = SetupOf(TheDebugSettings);
  if (wanted.mode != sim11::OperatingMode::kBootstrap) {
    why = Gb("模拟器不在自举方式 (Debug > Simulator: 自举方式)");
    return false;
  }
  if (session_.State() == SessionState::kRunning) session_.Stop();
  if (session_.Loaded() && session_.Setup() == wanted) {
    session_.Reset();
  } else {
    std::string error;
    if (!session_.Load(wanted, s19, std::nullopt, FullPath(file), error)) {
      why = screen::FileNamePart(file) + ": " + error;
      return false;
    }
    loadedSetup_ = wanted;
    stamps_.clear();
  }
  session_.SetFullSpeed(TheDebugSettings.fullSpeed != 0);
  session_.Run();
  StartedOrStopped();
  return true;
}

void Debugger::Run() {
  if (session_.State() == SessionState::kRunning) return;
  bool fresh = false;
  if (!Prepare(fresh)) return;
  session_.Run();
  StartedOrStopped();
}

void Debugger::DoStep(Step step) {
  if (session_.State() == SessionState::kRunning) return;
  bool fresh = false;
  if (!Prepare(fresh)) return;
  // The first step of a program just loaded shows where it starts.
  if (!fresh) {
    if (session_.State() == SessionState::kEnded) session_.Reset();
    switch (step) {
      case Step::kInto:
        session_.StepInto();
        break;
      case Step::kOver:
        session_.StepOver();
        break;
      case Step::kOut:
        session_.StepOut();
        break;
    }
  }
  StartedOrStopped();
}

void Debugger::RunTo(uint16_t address) {
  if (session_.State() == SessionState::kRunning || !session_.Loaded()) return;
  session_.RunTo(address);
  StartedOrStopped();
}

void Debugger::RunToCursor() {
  if (session_.State() == SessionState::kRunning) return;
  auto* w = dynamic_cast<editor::EditWindow*>(CurrentView());
  if (w == nullptr || w->editor->file.fileName.empty()) {
    Notice(Gb("运行到光标处: 光标应在源程序窗口里"));
    return;
  }
  const std::string file = FullPath(w->editor->file.fileName);
  const int line = w->editor->CursorPos().line;
  bool fresh = false;
  if (!Prepare(fresh)) return;
  const LineMap* map = session_.Map();
  const std::optional<uint16_t> at = map != nullptr ? map->AddressOf(file, line) : std::nullopt;
  if (!at) {
    Notice(Gb("光标所在行以下没有代码"));
    return;
  }
  RunTo(*at);
}

void Debugger::Reset() {
  if (session_.State() == SessionState::kRunning) session_.Stop();
  bool fresh = false;
  if (!Prepare(fresh)) return;
  if (!fresh) session_.Reset();
  Stopped();
}

void Debugger::ToggleAtCursor() {
  auto* w = dynamic_cast<editor::EditWindow*>(CurrentView());
  if (w == nullptr) return;
  if (w->editor->file.fileName.empty()) {
    Notice(Gb("断点要设在有文件名的源程序里: 先存盘"));
    return;
  }
  const std::string file = FullPath(w->editor->file.fileName);
  const int line = w->editor->CursorPos().line;
  std::vector<Breakpoint>& all = session_.Breakpoints();
  const auto it = std::find_if(all.begin(), all.end(), [&](const Breakpoint& b) {
    return b.kind == BreakKind::kLine && b.line == line && platform::EqualNoCase(b.file, file);
  });
  if (it != all.end()) {
    all.erase(it);
  } else {
    Breakpoint b;
    b.kind = BreakKind::kLine;
    b.file = file;
    b.line = line;
    all.push_back(b);
  }
  BreakpointsChanged();
  w->editor->DrawAllRows();
}

void Debugger::ToggleAddress(uint16_t address) {
  std::vector<Breakpoint>& all = session_.Breakpoints();
  const auto it = std::find_if(all.begin(), all.end(),
                               [&](const Breakpoint& b) { return StopsAt(b, address); });
  if (it != all.end()) {
    all.erase(it);
    BreakpointsChanged();
    return;
  }
  Breakpoint b;
  b.kind = BreakKind::kAddress;
  b.file = session_.Source();
  b.where = "$" + Hex4(address);
  all.push_back(b);
  BreakpointsChanged();
}

int Debugger::BreakpointAt(uint16_t address) const {
  const std::vector<Breakpoint>& all = session_.Breakpoints();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].enabled && StopsAt(all[i], address)) return static_cast<int>(i);
  return -1;
}

bool Debugger::StopsAt(const Breakpoint& b, uint16_t address) const {
  return (b.kind == BreakKind::kLine || b.kind == BreakKind::kAddress) &&
         session_.BelongsToProgram(b) && session_.AddressOf(b) == address;
}

// ---------------------------------------------------------------------------
// Running and stopping.

void Debugger::StartedOrStopped() {
  if (session_.State() == SessionState::kRunning)
    Started();
  else
    Stopped();
}

void Debugger::Started() {
  lastDrawn_ = M().DeviceMicroseconds();
  runningShown_ = false;
  stopToShow_ = false;
  if (MayDraw()) desk_.RedrawAll();
  ShowRunning();
}

void Debugger::ShowRunning() {
  if (views::TheStatusLine == nullptr) return;
  const sim11::Chip* chip = session_.Chip();
  views::TheStatusLine->SetText(Gb("运行") + (session_.FullSpeed() ? Gb(" (全速)") : "") +
                                "  E=" + std::to_string(chip != nullptr ? chip->CyclesSinceReset() : 0) +
                                Gb("    Ctrl+Break 停止"));
  runningShown_ = true;
  if (MayDraw())
    if (auto* w = dynamic_cast<DebugWindow*>(CurrentView())) w->Refresh();
}

void Debugger::Stopped() {
  if (runningShown_ && views::TheStatusLine != nullptr) views::TheStatusLine->SetText("");
  runningShown_ = false;
  if (!MayDraw()) {
    stopToShow_ = true;
    return;
  }
  ShowStop();
}

void Debugger::ShowStop() {
  stopToShow_ = false;
  views::Group& desktop = desk_.Desktop();
  const sim11::Chip* chip = session_.Chip();
  if (chip != nullptr && session_.Map() != nullptr) {
    if (const std::optional<SourcePlace> place = session_.Map()->PlaceOf(chip->Regs().pc)) {
      if (editor::EditWindow* w = desk_.WindowOn(*place->file, true)) {
        views::View* current = CurrentView();
        w->editor->ShowTextLine(place->line, false);
        if (current != w && dynamic_cast<DebugWindow*>(current) == nullptr &&
            desktop.Contains(w))
          desktop.SetCurrent(w);
      }
    }
  }
  for (DebugWindow* w : Windows()) {
    if (auto* d = dynamic_cast<DisassemblyWindow*>(w)) d->Refresh();
    if (auto* m = dynamic_cast<MemoryWindow*>(w)) m->Refresh();
  }
  desk_.RedrawAll();
  Notice(StopText(session_));
}

void Debugger::Edited() {
  if (MayDraw()) ShowStop();
}

void Debugger::Idle() {
  if (stopToShow_ && MayDraw()) ShowStop();
  if (session_.State() != SessionState::kRunning) return;
  // The program runs up to the time the break came.
  if (session_.Service()) {
    Stopped();
    return;
  }
  if (views::BreakFlag != 0) {
    views::BreakFlag = 0;
    session_.Stop();
    Stopped();
    return;
  }
  if (session_.FullSpeed()) M().NoteActivity();
  const uint64_t now = M().DeviceMicroseconds();
  if (now - lastDrawn_ >= kRunningDrawMicros) {
    lastDrawn_ = now;
    ShowRunning();
  }
}

// ---------------------------------------------------------------------------
// The editor's marks.

uint8_t Debugger::LineAttribute(const editor::TextViewer& viewer, int line) {
  if (viewer.file.fileName.empty()) return 0;
  const std::string file = FullPath(viewer.file.fileName);
  bool next = false;
  const sim11::Chip* chip = session_.Chip();
  if (chip != nullptr && session_.State() != SessionState::kRunning && session_.Map() != nullptr)
    if (const std::optional<SourcePlace> p = session_.Map()->PlaceOf(chip->Regs().pc))
      next = p->line == line && platform::EqualNoCase(*p->file, file);
  bool on = false, off = false;
  for (const Breakpoint& b : session_.Breakpoints())
    if (b.kind == BreakKind::kLine && b.line == line && platform::EqualNoCase(b.file, file))
      (b.enabled ? on : off) = true;
  if (next) return on ? kNextOnBreak : kNextLine;
  if (on) return kBreakLine;
  if (off) return kBreakOff;
  return 0;
}

void Debugger::LinesChanged(const editor::TextViewer& viewer, int first,
                            const std::vector<std::string>& before,
                            const std::vector<std::string>& after) {
  if (viewer.file.fileName.empty()) return;
  const std::string file = FullPath(viewer.file.fileName);
  std::vector<Breakpoint>& all = session_.Breakpoints();
  bool moved = false;
  for (size_t i = 0; i < all.size();) {
    Breakpoint& b = all[i];
    if (b.kind != BreakKind::kLine || !platform::EqualNoCase(b.file, file)) {
      ++i;
      continue;
    }
    const std::optional<int> to = LineAfterEdit(b.line, first, before, after, true);
    if (!to) {
      all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
      moved = true;
      continue;
    }
    moved = moved || *to != b.line;
    b.line = *to;
    ++i;
  }
  if (LineMap* map = session_.Map()) map->FollowEdit(file, first, before, after);
  if (moved) {
    session_.BreakpointsChanged();
    StoreBreakpoints();
  }
}

}  // namespace veltrane::debug
