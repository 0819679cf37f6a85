// Debug in the real program on programs assembled by the real AS11: a run
// to a breakpoint with the Register window and the editor's marks, step
// into, over and out over a JSR, a data breakpoint on a store, a condition
// and hits to pass set in the breakpoint dialog, registers and a flag
// changed by hand before the next instruction uses them, the next line
// moving into an included file, Reset and a new run keeping the
// breakpoints (in the settings file too), and Ctrl+Break halting a tight
// loop that ran in step with the script's clock. Every screen is compared
// with the same windows drawn on a reference machine from a debugger that
// went through the same steps in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/menu_tree.h"
#include "comm/bootstrap_window.h"
#include "comm/comm_settings.h"
#include "comm/s19_image.h"
#include "comm/terminal_window.h"
#include "debug/memory_window.h"
#include "debug/assembled_program.h"
#include "debug/debugger.h"
#include "debug/register_window.h"
#include "debug/test_debug_desk.h"
#include "e2e/line_session.h"
#include "e2e/menu_keys.h"
#include "e2e/reference_screen.h"
#include "editor/edit_window.h"
#include "editor/text_editor.h"
#include "platform/gb2312_codec.h"
#include "support/whole_file.h"
#include "views/commands.h"
#include "views/menu_bar.h"
#include "views/status_line.h"

namespace veltrane::e2e {
namespace {

namespace fs = std::filesystem;
using debug::Debugger;
using debug::SessionState;
using platform::host::RgbImage;

const views::Rect kStatusLine{0, 457, 639, 479};

// The counter of the debugger's own tests; line numbers in the comments.
constexpr const char* kCounter =
    "* counter\r\n"                 // 1
    "        ORG     $E000\r\n"     // 2
    "START   LDS     #$01FF\r\n"    // 3
    "        CLRA\r\n"              // 4
    "LOOP    INCA\r\n"              // 5
    "        STAA    COUNT\r\n"     // 6
    "        JSR     TWICE\r\n"     // 7
    "        CMPA    #10\r\n"       // 8
    "        BNE     LOOP\r\n"      // 9
    "        SWI\r\n"               // 10
    "TWICE   LDAB    COUNT\r\n"     // 11
    "        ASLB\r\n"              // 12
    "        STAB    DOUBLE\r\n"    // 13
    "        RTS\r\n"               // 14
    "COUNT   EQU     $0040\r\n"     // 15
    "DOUBLE  EQU     $0041\r\n"     // 16
    "        ORG     $FFFE\r\n"     // 17
    "        FDB     START\r\n";    // 18

// Keys that put the cursor on line n of a window just opened.
std::string ToLine(int n) {
  std::string keys = "key";
  for (int i = 1; i < n; ++i) keys += " Down";
  return keys + "\n";
}

const std::string kOpenProg = "key F3\ntype \"prog.asm\\n\"\nwait 5\n";

// Clicks on Debug in the menu bar and then on the item of `command` (the
// box opens on the entry chosen last, so keys would depend on what was
// chosen before): the places from the program's own menu tree.
std::string ChooseDebugItem(uint16_t command) {
  ReferenceScreen ref;
  std::unique_ptr<views::MenuBar> bar = app::BuildMenuBar(639);
  constexpr int kDebug = 4;
  const views::Rect& entry = bar->items[kDebug].itemRect;
  const views::Point origin = bar->SubmenuOrigin(kDebug);
  const views::MenuBox& box = *bar->items[kDebug].submenu;
  for (int i = 0; i < box.count; ++i)
    if (box.items[static_cast<size_t>(i)].command == command)
      return "click " + std::to_string((entry.x1 + entry.x2) / 2) + " 8\nwait 2\nclick " +
             std::to_string(origin.x + 24) + " " +
             std::to_string(origin.y + 6 + views::MenuBox::kRowHeight * i + 8) +
             "\nmove 0 300\nwait 5\n";
  ADD_FAILURE() << "no Debug item for command " << command;
  return {};
}
std::string RegisterWindow() { return ChooseDebugItem(cmd::kRegister); }
std::string BreakpointDialog() { return ChooseDebugItem(cmd::kBreakPoints); }

// C: holds the sources; Z: the font and this build's AS11; the settings
// directory lasts from run to run.
struct DebugRun : Session {
  explicit DebugRun(const std::string& source = kCounter) : Session(Home::kFontOnly) {
    fs::create_symlink(BuildDir() / "AS11", home / "AS11");
    dir.Write("PROG.ASM", source);
  }
  void Run(const std::string& script, const std::vector<std::string>& args = {}) {
    Session::Run(kOpenProg + script, args,
                 {"COMSPEC=/bin/sh", "XDG_CONFIG_HOME=" + config.Path().string()});
  }
  ScratchDir config;
};

// The debugger of the reference machine, into which Load puts the program
// the real run assembled into C:.
struct Reference {
  explicit Reference(const fs::path& driveC) : driveC_(driveC) {
    screen.Machine().dos.Mount('C', driveC.string());
    debugger = std::make_unique<Debugger>(desk);
  }
  void Load() {
    const fs::path& driveC = driveC_;
    std::string error;
    platform::Dos& dos = screen.Machine().dos;
    std::optional<debug::LineMap> map = debug::LineMap::Parse(
        test_support::Slurp(driveC / "PROG.MAP"),
        [&dos](const std::string& host) { return dos.DosPathOf(host); }, error);
    EXPECT_TRUE(map.has_value()) << error << "; the assembler said: "
                                 << test_support::Slurp(driveC / "VELT$$$$.ERR");
    EXPECT_TRUE(Program().Load(debug::ChipSetup{}, test_support::Slurp(driveC / "PROG.S19"),
                               std::move(map), "C:\\PROG.ASM", error))
        << error;
  }
  debug::Session& Program() { return debugger->Program(); }
  const sim11::Registers& R() { return Program().Chip()->Regs(); }
  void Line(int line, const std::string& file = "C:\\PROG.ASM") {
    debug::Breakpoint b;
    b.file = file;
    b.line = line;
    Program().Breakpoints().push_back(b);
    Program().BreakpointsChanged();
  }
  void Finish() {
    Program().SetFullSpeed(true);
    for (int i = 0; i < 1000 && Program().State() == SessionState::kRunning; ++i)
      Program().Service();
  }
  void Run() {
    Program().Run();
    Finish();
  }
  std::optional<std::string> RegistersDiffer(
      const RgbImage& shot, debug::RegisterWindow::Field selected = debug::RegisterWindow::kA) {
    std::unique_ptr<debug::RegisterWindow> w(views::Window::Create<debug::RegisterWindow>(*debugger));
    w->Select(selected);
    w->Draw();
    return RegionDiffers(shot, screen.Shot(), w->bounds);
  }
  std::optional<std::string> StatusDiffers(const RgbImage& shot) {
    views::StatusLine line(kStatusLine, 7, "");
    line.SetText(debug::StopText(Program()));
    return RegionDiffers(shot, screen.Shot(), kStatusLine);
  }
  // The editor window at the default place on `file`, the cursor at the
  // start of `row`, with the debugger's marks.
  std::optional<std::string> EditorDiffers(const RgbImage& shot, const std::string& file, int row) {
    desk.services.marks = debugger.get();
    std::unique_ptr<editor::EditWindow> w(
        editor::EditWindow::Make(desk.services, app::DefaultEditorPlacement, ""));
    if (!w->OpenFile(file)) return "the reference could not open " + file;
    w->editor->SetCursor(false, 1, row);
    w->Draw();
    return RegionDiffers(shot, screen.Shot(), w->bounds);
  }

  ReferenceScreen screen;
  debug::testing::TestDebugDesk desk;
  std::unique_ptr<Debugger> debugger;

 private:
  fs::path driveC_;
};

TEST(DebugRun, RunsToABreakpointAndShowsTheLineAndTheRegisters) {
  DebugRun s;
  s.Run(ToLine(13) + "key Ctrl+F8\nwait 2\nscreenshot shot0.png\nkey Ctrl+F9\nwait 20\n"
        "screenshot shot1.png\n" + RegisterWindow() + "screenshot shot2.png\n");
  s.ReadShots(3);
  ASSERT_TRUE(s.Complete(3)) << s.result.err;
  // Assembled with the listing and the line map beside the S19.
  EXPECT_TRUE(fs::exists(s.dir / "PROG.LST"));
  EXPECT_TRUE(fs::exists(s.dir / "PROG.MAP"));
  Reference ref(s.dir.Path());
  ref.Line(13);
  // The breakpoint's line before the run, then the line of the next
  // instruction on it.
  EXPECT_EQ(ref.EditorDiffers(s.shots[0], "C:\\PROG.ASM", 13), std::nullopt);
  ref.Load();
  ref.Run();
  ASSERT_EQ(ref.R().pc, 0xE014);
  EXPECT_EQ(ref.R().a, 1);
  EXPECT_EQ(ref.R().b, 2);
  EXPECT_EQ(ref.EditorDiffers(s.shots[1], "C:\\PROG.ASM", 13), std::nullopt);
  EXPECT_EQ(ref.StatusDiffers(s.shots[1]), std::nullopt);
  EXPECT_EQ(ref.RegistersDiffer(s.shots[2]), std::nullopt);
}

TEST(DebugRun, StepsIntoOverAndOutOfASubroutine) {
  DebugRun s;
  // To the JSR; over it; again to it; into it twice; out of it.
  s.Run(ToLine(7) + "key Ctrl+F8 Ctrl+F9\nwait 20\n" + RegisterWindow() +
        "key F10\nwait 2\nscreenshot shot0.png\n"
        "key Ctrl+F9\nwait 20\nkey F11\nwait 2\nscreenshot shot1.png\n"
        "key F11\nwait 2\nscreenshot shot2.png\n"
        "key Shift+F11\nwait 20\nscreenshot shot3.png\n");
  s.ReadShots(4);
  ASSERT_TRUE(s.Complete(4)) << s.result.err;
  Reference ref(s.dir.Path());
  ref.Load();
  ref.Line(7);
  ref.Run();
  ref.Program().StepOver();
  ref.Finish();
  EXPECT_EQ(ref.R().pc, 0xE00B);  // the CMPA after the JSR
  EXPECT_EQ(ref.RegistersDiffer(s.shots[0]), std::nullopt);
  EXPECT_EQ(ref.StatusDiffers(s.shots[0]), std::nullopt);
  ref.Run();
  ref.Program().StepInto();
  EXPECT_EQ(ref.R().pc, 0xE010);  // TWICE
  EXPECT_EQ(ref.RegistersDiffer(s.shots[1]), std::nullopt);
  EXPECT_EQ(ref.StatusDiffers(s.shots[1]), std::nullopt);
  ref.Program().StepInto();
  EXPECT_EQ(ref.RegistersDiffer(s.shots[2]), std::nullopt);
  ref.Program().StepOut();
  ref.Finish();
  EXPECT_EQ(ref.R().pc, 0xE00B);
  EXPECT_EQ(ref.R().sp, 0x01FF);
  EXPECT_EQ(ref.RegistersDiffer(s.shots[3]), std::nullopt);
  EXPECT_EQ(ref.StatusDiffers(s.shots[3]), std::nullopt);
}

TEST(DebugRun, ADataBreakpointOnAStoreAndAConditionWithHitsToPass) {
  DebugRun s;
  // A write of COUNT from the dialog: Ins, the kind "write" (fourth), its
  // place; run. Then it is disabled (Space) and a line breakpoint on
  // TWICE with a condition and one hit to pass is added.
  s.Run(BreakpointDialog() + "key Ins\nwait 2\nkey Down Down Down Tab\ntype \"COUNT\"\nkey Enter\n"
        "wait 2\nkey Esc\nwait 2\nkey Ctrl+F9\nwait 20\nscreenshot shot0.png\n" +
        RegisterWindow() + "screenshot shot1.png\n" +
        BreakpointDialog() + "key Space\nkey Ins\nwait 2\nkey Tab\n"
        "type \"PROG.ASM:11\"\nkey Tab\ntype \"B>4\"\nkey Tab Backspace\ntype \"1\"\nkey Enter\n"
        "wait 2\nscreenshot shot2.png\nkey Esc\nwait 2\nkey Ctrl+F9\nwait 20\n"
        "screenshot shot3.png\n");
  s.ReadShots(4);
  ASSERT_TRUE(s.Complete(4)) << s.result.err;
  Reference ref(s.dir.Path());
  ref.Load();
  debug::Breakpoint write;
  write.kind = debug::BreakKind::kWrite;
  write.file = "C:\\PROG.ASM";
  write.where = "COUNT";
  ref.Program().Breakpoints().push_back(write);
  ref.Program().BreakpointsChanged();
  ref.Run();
  EXPECT_EQ(ref.R().pc, 0xE008);  // after the store, at the JSR
  EXPECT_EQ(ref.R().a, 1);
  EXPECT_EQ(ref.StatusDiffers(s.shots[0]), std::nullopt);
  EXPECT_EQ(ref.RegistersDiffer(s.shots[1]), std::nullopt);
  // The list as the dialog showed it: the write off, the line on.
  ref.Program().Breakpoints()[0].enabled = false;
  debug::Breakpoint line;
  line.file = "C:\\PROG.ASM";
  line.line = 11;
  line.condition = "B>4";
  line.pass = 1;
  ref.Program().Breakpoints().push_back(line);
  ref.Program().BreakpointsChanged();
  ref.Run();
  // B is 2(A-1) at TWICE: over 4 first at A = 4, passed; A = 5 stops.
  EXPECT_EQ(ref.R().pc, 0xE010);
  EXPECT_EQ(ref.R().a, 5);
  EXPECT_EQ(ref.R().b, 8);
  EXPECT_EQ(ref.StatusDiffers(s.shots[3]), std::nullopt);
  EXPECT_EQ(ref.RegistersDiffer(s.shots[3]), std::nullopt);
  // What the settings file keeps of them, beside the program's host path.
  const std::string settings = test_support::Slurp(s.config / "veltrane/settings.ini");
  const std::string host = (s.dir / "PROG.ASM").string();
  EXPECT_NE(settings.find("[breakpoints]\n" + host + " = write COUNT, off\n" + host +
                          " = 11, if B>4, pass 1\n"),
            std::string::npos)
      << settings;
}

TEST(DebugRun, AAndAFlagChangedByHandAreWhatTheNextInstructionUses) {
  DebugRun s(
      "        ORG     $E000\r\n"
      "START   LDAA    #1\r\n"
      "        ADCA    #0\r\n"
      "        SWI\r\n"
      "        ORG     $FFFE\r\n"
      "        FDB     START\r\n");
  // Loaded (the first step shows the start), one step; A becomes $7F and C
  // is set with a click on its letter; the ADCA then makes $80.
  int column = 0, row = 0, width = 0;
  debug::RegisterWindow::Place(debug::RegisterWindow::kFlagC, column, row, width);
  const int x = (debug::RegisterWindow::kLeft / 8 * 8) + debug::DebugWindow::kTextLeft +
                column * 8 + 3;
  const int y = debug::RegisterWindow::kTop + debug::DebugWindow::kTextTop + 3 * 16 + 8;
  s.Run("key F11\nwait 2\nkey F11\nwait 2\n" + RegisterWindow() +
        "key Enter\nwait 2\nkey End Backspace Backspace Backspace\ntype \"$7F\\n\"\nwait 2\n"
        "click " + std::to_string(x) + " " + std::to_string(y) + "\nmove 0 300\nwait 2\n"
        "screenshot shot0.png\n"
        "key F11\nwait 2\nscreenshot shot1.png\n");
  s.ReadShots(2);
  ASSERT_TRUE(s.Complete(2)) << s.result.err;
  Reference ref(s.dir.Path());
  ref.Load();
  ref.Program().StepInto();
  ref.R();
  sim11::Registers& r = ref.Program().Chip()->Regs();
  r.a = 0x7F;
  r.ccr |= 0x01;
  // The click chose the flag's field.
  EXPECT_EQ(ref.RegistersDiffer(s.shots[0], debug::RegisterWindow::kFlagC), std::nullopt);
  ref.Program().StepInto();
  EXPECT_EQ(ref.R().a, 0x80);
  EXPECT_EQ(ref.R().ccr & 0x0B, 0x0A);  // N and V set, C clear
  EXPECT_EQ(ref.RegistersDiffer(s.shots[1], debug::RegisterWindow::kFlagC), std::nullopt);
}

TEST(DebugRun, TheNextLineMovesIntoAnIncludedFile) {
  DebugRun s(
      "        ORG     $E000\r\n"               // 1
      "START   LDS     #$01FF\r\n"              // 2
      "        JSR     PUTA\r\n"                // 3
      "        SWI\r\n"                         // 4
      "        INCLUDE \"SUB.INC\"\r\n"         // 5
      "        ORG     $FFFE\r\n"
      "        FDB     START\r\n");
  s.dir.Write("SUB.INC",
              "* the subroutine\r\n"               // 1
              "PUTA    LDAA    #'A'\r\n"            // 2
              "        STAA    $0040\r\n"           // 3
              "        RTS\r\n");                   // 4
  s.Run(ToLine(3) + "key Ctrl+F8 Ctrl+F9\nwait 20\nkey F11\nwait 5\nscreenshot shot0.png\n"
        "key F11\nwait 5\nscreenshot shot1.png\nkey F10 F10\nwait 5\nscreenshot shot2.png\n");
  s.ReadShots(3);
  ASSERT_TRUE(s.Complete(3)) << s.result.err;
  Reference ref(s.dir.Path());
  ref.Load();
  ref.Line(3);
  ref.Run();
  ref.Program().StepInto();
  EXPECT_EQ(ref.R().pc, 0xE007);
  EXPECT_EQ(ref.EditorDiffers(s.shots[0], "C:\\SUB.INC", 2), std::nullopt);
  ref.Program().StepInto();
  EXPECT_EQ(ref.EditorDiffers(s.shots[1], "C:\\SUB.INC", 3), std::nullopt);
  // Back in the program's own window after the RTS.
  ref.Program().StepOver();
  ref.Program().StepOver();
  EXPECT_EQ(ref.R().pc, 0xE006);
  EXPECT_EQ(ref.StatusDiffers(s.shots[2]), std::nullopt);
  EXPECT_EQ(ref.EditorDiffers(s.shots[2], "C:\\PROG.ASM", 4), std::nullopt);
}

TEST(DebugRun, ResetAndANewRunKeepTheBreakpointsAsDoesTheNextStart) {
  DebugRun s;
  s.Run(ToLine(13) + "key Ctrl+F8 Ctrl+F9\nwait 20\nkey Ctrl+F9\nwait 20\n"
        "screenshot shot0.png\nkey Ctrl+F2\nwait 2\nscreenshot shot1.png\nkey Ctrl+F9\nwait 20\n"
        "screenshot shot2.png\n");
  s.ReadShots(3);
  ASSERT_TRUE(s.Complete(3)) << s.result.err;
  Reference ref(s.dir.Path());
  ref.Load();
  ref.Line(13);
  ref.Run();
  ref.Run();
  EXPECT_EQ(ref.R().a, 2);
  EXPECT_EQ(ref.StatusDiffers(s.shots[0]), std::nullopt);
  ref.Program().Reset();
  EXPECT_EQ(ref.StatusDiffers(s.shots[1]), std::nullopt);
  ref.Run();
  EXPECT_EQ(ref.R().a, 1);
  EXPECT_EQ(ref.StatusDiffers(s.shots[2]), std::nullopt);
  // The next start of the program takes them from the settings file.
  s.Run("key Ctrl+F9\nwait 20\nscreenshot shot3.png\n");
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  Reference again(s.dir.Path());
  again.Load();
  again.Line(13);
  again.Run();
  EXPECT_EQ(again.StatusDiffers(s.Shot("shot3.png")), std::nullopt);
}

TEST(DebugRun, ABreakpointFollowsItsLineThroughEdits) {
  DebugRun s;
  // Two lines put in at the top: the breakpoint on the STAB goes down with
  // it; the run saves the window, assembles it again and stops there.
  std::string up = "key";
  for (int i = 0; i < 12; ++i) up += " Up";
  s.Run(ToLine(13) + "key Ctrl+F8\nwait 2\n" + up + " Home\n" +
        "type \"* one\\n* two\\n\"\nkey Ctrl+F9\nwait 20\nscreenshot shot0.png\n");
  s.ReadShots(1);
  ASSERT_TRUE(s.Complete(1)) << s.result.err;
  EXPECT_EQ(s.File("PROG.ASM"), std::string("* one\r\n* two\r\n") + kCounter);
  Reference ref(s.dir.Path());
  ref.Load();
  ref.Line(15);
  ref.Run();
  EXPECT_EQ(ref.R().pc, 0xE014);
  EXPECT_EQ(ref.EditorDiffers(s.shots[0], "C:\\PROG.ASM", 15), std::nullopt);
  EXPECT_EQ(ref.StatusDiffers(s.shots[0]), std::nullopt);
  const std::string settings = test_support::Slurp(s.config / "veltrane/settings.ini");
  // Where it went is what the end of the program keeps.
  EXPECT_NE(settings.find((s.dir / "PROG.ASM").string() + " = 15\n"), std::string::npos)
      << settings;
}

// Where `shot` differs from the terminal window showing `received`.
std::optional<std::string> DiffersFromTerminal(const RgbImage& shot, const std::string& received) {
  ReferenceScreen ref;
  ref.Machine().serial.SetDevice(3, "/dev/ttyVELTRANE-NONE");
  comm::InitCommSettings();
  std::unique_ptr<comm::TerminalWindow> w(views::Window::Create<comm::TerminalWindow>());
  w->screen = comm::TerminalScreen();
  w->screen.Feed(received, comm::TheCommSettings.ascii);
  w->Draw();
  auto diff = RegionDiffers(shot, ref.Shot(), w->bounds);
  w.reset();
  comm::InitCommSettings();
  return diff;
}

TEST(DebugRun, TheTerminalTalksToAnSciEchoProgramOverTheSimulatedLine) {
  DebugRun s(
      "        ORG     $E000\r\n"
      "START   LDS     #$01FF\r\n"
      "        LDX     #$1000\r\n"
      "LOOP    BRCLR   $2E,X #$20 LOOP\r\n"
      "        LDAA    $2F,X\r\n"
      "WAIT    BRCLR   $2E,X #$80 WAIT\r\n"
      "        STAA    $2F,X\r\n"
      "        BRA     LOOP\r\n"
      "        ORG     $FFFE\r\n"
      "        FDB     START\r\n");
  s.Run("key Ctrl+F9\nwait 5\n" + kOpenTerminal + "type \"Hello, board\"\nwait 10\n"
        "screenshot shot0.png\n",
        {"--com3", "sim"});
  s.ReadShots(1);
  ASSERT_TRUE(s.Complete(1)) << s.result.err;
  // 9600 baud on both sides (the port's default, and the monitor's BAUD
  // $30 is 9615): every byte comes back as it went.
  EXPECT_EQ(DiffersFromTerminal(s.shots[0], "Hello, board"), std::nullopt);
}

TEST(DebugRun, TheTerminalShowsWhatTheProgramSendsAtItsBitRate) {
  const std::string text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
  DebugRun s(
      "        ORG     $E000\r\n"
      "START   LDS     #$01FF\r\n"
      "        LDX     #$1000\r\n"
      "GO      BRCLR   $2E,X #$20 GO\r\n"     // a byte starts it
      "        LDAA    $2F,X\r\n"
      "        LDY     #TEXT\r\n"
      "NEXT    LDAA    0,Y\r\n"
      "        BEQ     DONE\r\n"
      "WAIT    BRCLR   $2E,X #$80 WAIT\r\n"
      "        STAA    $2F,X\r\n"
      "        INY\r\n"
      "        BRA     NEXT\r\n"
      "DONE    BRA     DONE\r\n"
      "TEXT    FCC     \"" + text + "\"\r\n"
      "        FCB     0\r\n"
      "        ORG     $FFFE\r\n"
      "        FDB     START\r\n");
  s.Run("key Ctrl+F9\nwait 5\n" + kOpenTerminal + "type \"g\"\nwait 1\nscreenshot shot0.png\n"
        "wait 10\nscreenshot shot1.png\n",
        {"--com3", "sim"});
  s.ReadShots(2);
  ASSERT_TRUE(s.Complete(2)) << s.result.err;
  // 10 ms of the chip's time after the byte that starts it: at 9615 baud
  // a frame is 1.04 ms, so eight or nine characters have come.
  int shown = -1;
  for (size_t k = 0; k <= text.size() && shown < 0; ++k)
    if (!DiffersFromTerminal(s.shots[0], text.substr(0, k))) shown = static_cast<int>(k);
  EXPECT_GE(shown, 7);
  EXPECT_LE(shown, 10);
  EXPECT_EQ(DiffersFromTerminal(s.shots[1], text), std::nullopt);
}

TEST(DebugRun, SendFileReachesAProgramThatReceivesTheTransfer) {
  // The receiving end of Send File: the synchronisation byte and the
  // header, then the data into RAM at $2000; SWI at the end.
  DebugRun s(
      "SIZE    EQU     $0040\r\n"
      "LEFT    EQU     $0042\r\n"
      "        ORG     $E000\r\n"
      "START   LDS     #$01FF\r\n"
      "        LDX     #$1000\r\n"
      "SYNC    BSR     GET\r\n"
      "        CMPA    #$1F\r\n"
      "        BNE     SYNC\r\n"
      "        BSR     GET\r\n"
      "        CMPA    #$E0\r\n"
      "        BNE     SYNC\r\n"
      "        BSR     GET\r\n"            // attributes
      "        BSR     GET\r\n"
      "        BSR     GET\r\n"            // the size, least significant first
      "        STAA    SIZE+1\r\n"
      "        BSR     GET\r\n"
      "        STAA    SIZE\r\n"
      "        BSR     GET\r\n"
      "        BSR     GET\r\n"
      "        LDAB    #5\r\n"             // the time, the date, the separator
      "SKIP    BSR     GET\r\n"
      "        DECB\r\n"
      "        BNE     SKIP\r\n"
      "        BSR     GET\r\n"            // the name's length, then the name
      "        TAB\r\n"
      "        BEQ     DATA\r\n"
      "NAME    BSR     GET\r\n"
      "        DECB\r\n"
      "        BNE     NAME\r\n"
      "DATA    LDY     #$2000\r\n"
      "        LDD     SIZE\r\n"
      "        STD     LEFT\r\n"
      "        BEQ     DONE\r\n"
      "BYTE    BSR     GET\r\n"
      "        STAA    0,Y\r\n"
      "        INY\r\n"
      "        LDD     LEFT\r\n"
      "        SUBD    #1\r\n"
      "        STD     LEFT\r\n"
      "        BNE     BYTE\r\n"
      "DONE    SWI\r\n"
      "GET     BRCLR   $2E,X #$20 GET\r\n"
      "        LDAA    $2F,X\r\n"
      "        RTS\r\n"
      "        ORG     $FFFE\r\n"
      "        FDB     START\r\n");
  std::string data;
  for (int i = 0; i < 70; ++i) data += static_cast<char>(i * 37 + 11);
  s.dir.Write("DATA.BIN", data);
  s.Run("key Ctrl+F9\nwait 5\nkey Alt+T Down Enter\nwait 5\ntype \"DATA.BIN\\n\"\nwait 300\n"
        + ChooseDebugItem(cmd::kMemoryWindow) +
        "key Alt+G\nwait 2\nkey End Backspace Backspace Backspace Backspace Backspace\n"
        "type \"$2000\\n\"\nwait 2\nscreenshot shot0.png\n",
        {"--com3", "sim"});
  s.ReadShots(1);
  ASSERT_TRUE(s.Complete(1)) << s.result.err;
  Reference ref(s.dir.Path());
  ref.Load();
  ref.Run();  // it waits for the transfer: stop it where the real one ended
  ref.Program().Stop();
  for (size_t i = 0; i < data.size(); ++i)
    ref.Program().Chip()->Load(static_cast<uint16_t>(0x2000 + i), static_cast<uint8_t>(data[i]));
  std::unique_ptr<debug::MemoryWindow> w(views::Window::Create<debug::MemoryWindow>(*ref.debugger));
  w->GoTo(0x2000);
  w->Draw();
  // The 70 bytes and nothing past them: the header's size was read right.
  EXPECT_EQ(RegionDiffers(s.shots[0], ref.screen.Shot(), w->bounds), std::nullopt);
}

// A program for a part's RAM of `size` bytes: it marks `mark` and loops;
// the rest is a table of bytes that are all different from their
// neighbours.
std::string RamProgram(int size, uint16_t mark) {
  char line[64];
  std::string text = "        ORG     $0000\r\n"
                     "START   LDAA    #$5A\r\n";
  std::snprintf(line, sizeof line, "        STAA    $%04X\r\n", mark);
  text += line;
  text += "DONE    BRA     DONE\r\n";
  const int code = 2 + (mark > 0xFF ? 3 : 2) + 2;
  for (int i = 0; i < size - code; ++i) {
    std::snprintf(line, sizeof line, "        FCB     $%02X\r\n", (i * 37 + 11) & 0xFF);
    text += line;
  }
  return text;
}

TEST(DebugRun, ABootstrapLoadOverTheSimulatedLineFillsThePartsRamWithTheImage) {
  // An E9 takes the image alone and starts it once the line has been idle;
  // an A8 takes all 256 bytes, the image padded with zeros. The E9's
  // program is run first (the loader waits, the line map is there); the
  // A8's is only assembled, and the load makes the part for its S19.
  struct Case {
    const char* chip;
    const char* first;
    const sim11::ChipProfile& profile;
    int size;
    uint16_t mark;
    std::vector<uint16_t> screens;
  };
  const Case cases[] = {
      {"e9", "key Ctrl+F9\nwait 5\n", sim11::ProfileE9(), 300, 0x0140, {0x0000, 0x0060, 0x00C0, 0x0120}},
      {"a8", "key Alt+C Down Enter\nwait 10\n", sim11::ProfileA8(), 150, 0x00F0, {0x0000, 0x0060, 0x00C0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    DebugRun s(RamProgram(c.size, c.mark));
    fs::create_directories(s.config / "veltrane");
    s.config.Write("veltrane/settings.ini", std::string("[debug]\nchip = ") + c.chip +
                                                "\nmode = bootstrap\n[serial]\nboot_chip = " +
                                                c.chip + "\nboot_crystal_khz = 8000\n");
    std::string script =
        std::string(c.first) +
        "key Alt+T Up Enter\nwait 10\ntype \"PROG.S19\\n\"\nwait 10\n"
        "key Enter\nwait 150\n"                       // the load
        "key Enter\nwait 5\nctrlbreak\nwait 2\n" +
        ChooseDebugItem(cmd::kMemoryWindow);
    for (size_t i = 0; i < c.screens.size(); ++i) {
      char at[8];
      std::snprintf(at, sizeof at, "$%04X", c.screens[i]);
      script += "key Alt+G\nwait 2\nkey End Backspace Backspace Backspace Backspace Backspace\n"
                "type \"" + std::string(at) + "\\n\"\nwait 2\nscreenshot shot" +
                std::to_string(i) + ".png\n";
    }
    s.Run(script, {"--com3", "sim"});
    const int shots = static_cast<int>(c.screens.size());
    s.ReadShots(shots);
    ASSERT_TRUE(s.Complete(shots)) << s.result.err;
    // The reference: the same part in bootstrap mode with the loaded image
    // put into its RAM, and what the program wrote when it ran.
    Reference ref(s.dir.Path());
    const std::string s19 = test_support::Slurp(s.dir / "PROG.S19");
    std::string error;
    ASSERT_TRUE(ref.Program().Load({&c.profile, sim11::OperatingMode::kBootstrap, 2000000}, s19,
                                   std::nullopt, "C:\\PROG.ASM", error))
        << error;
    const comm::S19Image image = comm::RamImageFromS19(s19, c.profile.ramSize);
    ASSERT_EQ(image.error, "");
    ASSERT_EQ(image.bytes.size(), static_cast<size_t>(c.size));
    const std::vector<uint8_t> loaded = comm::BootstrapWindow::LoadedImage(
        image.bytes, c.profile.ramSize == 256 ? uint8_t{1} : uint8_t{2});
    for (size_t i = 0; i < loaded.size(); ++i)
      ref.Program().Chip()->Load(static_cast<uint16_t>(i), loaded[i]);
    ref.Program().Chip()->Preset(c.mark, 0x5A);
    std::unique_ptr<debug::MemoryWindow> w(
        views::Window::Create<debug::MemoryWindow>(*ref.debugger));
    for (size_t i = 0; i < c.screens.size(); ++i) {
      w->GoTo(c.screens[i]);
      w->Draw();
      EXPECT_EQ(RegionDiffers(s.shots[i], ref.screen.Shot(), w->bounds), std::nullopt)
          << "the dump at " << c.screens[i];
    }
  }
}

TEST(DebugRun, CtrlBreakHaltsATightLoopThatRanInStepWithTheScriptsClock) {
  DebugRun s(
      "        ORG     $E000\r\n"
      "START   LDX     #0\r\n"
      "SPIN    INX\r\n"
      "        BRA     SPIN\r\n"
      "        ORG     $FFFE\r\n"
      "        FDB     START\r\n");
  s.Run("key Ctrl+F9\nwait 50\nscreenshot shot0.png\nctrlbreak\nwait 2\nscreenshot shot1.png\n"
        "key Ctrl+F9\nwait 30\nctrlbreak\nwait 2\nscreenshot shot2.png\n");
  s.ReadShots(3);
  ASSERT_TRUE(s.Complete(3)) << s.result.err;
  // While it runs the status line says so.
  EXPECT_NE(RegionDiffers(s.shots[0], s.shots[1], kStatusLine), std::nullopt);
  // Half a second of the script's clock is a million E cycles at 2 MHz.
  uint64_t micros = 0;
  debug::Session program([&micros] { return micros; }, true);
  std::string error;
  ReferenceScreen screen;
  screen.Machine().dos.Mount('C', s.dir.Path().string());
  ASSERT_TRUE(program.Load(debug::ChipSetup{}, test_support::Slurp(s.dir / "PROG.S19"),
                           std::nullopt, "C:\\PROG.ASM", error))
      << error;
  // Run as the script's waits run it: a hundredth at a time.
  const auto wait = [&](int hundredths) {
    for (int i = 0; i < hundredths; ++i) {
      micros += 10000;
      program.Service();
    }
  };
  program.Run();
  wait(50);
  program.Stop();
  EXPECT_GE(program.Chip()->CyclesSinceReset(), 1000000u);
  EXPECT_LT(program.Chip()->CyclesSinceReset(), 1000006u);
  views::StatusLine line(kStatusLine, 7, "");
  line.SetText(debug::StopText(program));
  EXPECT_EQ(RegionDiffers(s.shots[1], screen.Shot(), kStatusLine), std::nullopt);
  program.Run();
  wait(30);
  program.Stop();
  line.SetText(debug::StopText(program));
  EXPECT_EQ(RegionDiffers(s.shots[2], screen.Shot(), kStatusLine), std::nullopt);
}

}  // namespace
}  // namespace veltrane::e2e
