// The debugger around the program: the colours it gives the editor's lines
// (breakpoints, the next line, both), breakpoints and the next line
// following the edits of their file, breakpoints kept for the settings
// file (those of files no drive holds this run too), address breakpoints,
// a run with nothing to run, and what its Disassembly, Memory and
// chip-register windows show and take.
#include "debug/debugger.h"

#include <gtest/gtest.h>

#include <memory>

#include "debug/assembled_program.h"
#include "debug/counter_program.h"
#include "debug/debug_settings.h"
#include "debug/chip_register_table.h"
#include "debug/chip_registers_window.h"
#include "debug/disassembly_window.h"
#include "debug/memory_window.h"
#include "debug/test_debug_desk.h"
#include "editor/text_viewer.h"
#include "support/control_fixture.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::debug {
namespace {

using testing::AssembledProgram;
using testing::kCounter;

class DebuggerTest : public controls::testing::ControlFixture {
 protected:
  DebuggerTest()
      : program_(std::vector<std::pair<std::string, std::string>>{{"PROG.ASM", kCounter}}) {
    machine_.dos.Mount('C', program_.dir.Path().string());
    saved_ = TheDebugSettings;
  }
  ~DebuggerTest() override {
    debugger_.reset();
    TheDebugSettings = saved_;
  }
  Debugger& Make() {
    debugger_ = std::make_unique<Debugger>(desk_);
    return *debugger_;
  }
  void Load() {
    std::string error;
    platform::Dos& dos = machine_.dos;
    std::optional<LineMap> map = LineMap::Parse(
        program_.map, [&dos](const std::string& h) { return dos.DosPathOf(h); }, error);
    ASSERT_TRUE(map.has_value()) << error;
    ASSERT_TRUE(debugger_->Program().Load(ChipSetup{}, program_.s19, std::move(map),
                                          "C:\\PROG.ASM", error))
        << error;
  }
  Breakpoint& Line(int line, const std::string& file = "C:\\PROG.ASM") {
    Breakpoint b;
    b.file = file;
    b.line = line;
    debugger_->Program().Breakpoints().push_back(b);
    debugger_->Program().BreakpointsChanged();
    return debugger_->Program().Breakpoints().back();
  }
  void Finish() {
    Session& s = debugger_->Program();
    s.SetFullSpeed(true);
    for (int i = 0; i < 100 && s.State() == SessionState::kRunning; ++i) s.Service();
  }
  views::Event Key(uint16_t code) {
    views::Event e;
    e.what = views::evt::kKeyDown;
    e.keyCode = code;
    return e;
  }

  AssembledProgram program_;
  testing::TestDebugDesk desk_;
  std::unique_ptr<Debugger> debugger_;
  DebugSettings saved_;
};

TEST_F(DebuggerTest, TheEditorsLinesTakeTheColoursOfBreakpointsAndTheNextLine) {
  Debugger& d = Make();
  editor::TextViewer viewer(80, 100, 40, 10, 0, desk_.services);
  viewer.file.fileName = "C:\\prog.asm";
  Line(7);
  Line(3).enabled = false;
  Line(5, "C:\\OTHER.ASM");
  EXPECT_EQ(d.LineAttribute(viewer, 7), Debugger::kBreakLine);
  EXPECT_EQ(d.LineAttribute(viewer, 3), Debugger::kBreakOff);
  EXPECT_EQ(d.LineAttribute(viewer, 5), 0);  // another file's
  Load();
  // Stopped at the reset: the first instruction is the next line.
  EXPECT_EQ(d.LineAttribute(viewer, 3), Debugger::kNextLine);
  d.Program().Run();
  Finish();
  EXPECT_EQ(d.LineAttribute(viewer, 7), Debugger::kNextOnBreak);
  EXPECT_EQ(d.LineAttribute(viewer, 3), Debugger::kBreakOff);
  // While it runs there is no next line to show.
  d.Program().SetFullSpeed(false);
  d.Program().Run();
  EXPECT_EQ(d.LineAttribute(viewer, 7), Debugger::kBreakLine);
  editor::TextViewer unnamed(80, 100, 40, 10, 0, desk_.services);
  EXPECT_EQ(d.LineAttribute(unnamed, 7), 0);
}

TEST_F(DebuggerTest, BreakpointsAndTheNextLineFollowTheEditsOfTheirFile) {
  Debugger& d = Make();
  Load();
  Line(7);
  Line(9);
  Line(13, "C:\\OTHER.ASM");
  d.Program().Run();
  Finish();
  editor::TextViewer viewer(80, 100, 40, 10, 0, desk_.services);
  viewer.file.fileName = "C:\\PROG.ASM";
  // A line put in above, then line 9 (now 10) deleted.
  d.LinesChanged(viewer, 4, {}, {"        NOP"});
  d.LinesChanged(viewer, 10, {"        BNE     LOOP"}, {});
  const std::vector<Breakpoint>& all = d.Program().Breakpoints();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].line, 8);
  EXPECT_EQ(all[1].line, 13);  // the other file's stays
  EXPECT_EQ(d.LineAttribute(viewer, 8), Debugger::kNextOnBreak);
  EXPECT_EQ(d.Program().Map()->PlaceOf(d.Program().Chip()->Regs().pc)->line, 8);
  // What the settings file gets.
  ASSERT_TRUE(d.StoreBreakpoints());
  ASSERT_EQ(TheDebugSettings.breakpoints.size(), 2u);
  EXPECT_EQ(TheDebugSettings.breakpoints[0].hostFile, (program_.dir / "PROG.ASM").string());
  EXPECT_EQ(TheDebugSettings.breakpoints[0].value, "8");
}

TEST_F(DebuggerTest, BreakpointsOfFilesNoDriveHoldsAreKeptAsTheyWere) {
  TheDebugSettings.breakpoints = {{"/nowhere/else/a.asm", "4, if A=1"},
                                  {(program_.dir / "PROG.ASM").string(), "13, pass 2"}};
  Debugger& d = Make();
  ASSERT_EQ(d.Program().Breakpoints().size(), 1u);
  EXPECT_EQ(d.Program().Breakpoints()[0].file, "C:\\PROG.ASM");
  EXPECT_EQ(d.Program().Breakpoints()[0].pass, 2u);
  EXPECT_FALSE(d.StoreBreakpoints());  // nothing changed
  d.Program().Breakpoints()[0].enabled = false;
  d.BreakpointsChanged();
  EXPECT_EQ(desk_.kept, 1);
  EXPECT_EQ(TheDebugSettings.breakpoints,
            (std::vector<StoredBreakpoint>{{"/nowhere/else/a.asm", "4, if A=1"},
                                           {(program_.dir / "PROG.ASM").string(), "13, off, pass 2"}}));
}

TEST_F(DebuggerTest, AddressBreakpointsGoOnAndOffAtAnAddress) {
  Debugger& d = Make();
  Load();
  Line(11);
  EXPECT_EQ(d.BreakpointAt(0xE010), 0);  // TWICE: the line's
  d.ToggleAddress(0xE010);
  EXPECT_TRUE(d.Program().Breakpoints().empty());
  d.ToggleAddress(0xE013);
  ASSERT_EQ(d.Program().Breakpoints().size(), 1u);
  EXPECT_EQ(d.Program().Breakpoints()[0].kind, BreakKind::kAddress);
  EXPECT_EQ(d.Program().Breakpoints()[0].where, "$E013");
  EXPECT_EQ(d.BreakpointAt(0xE013), 0);
  d.Program().Run();
  Finish();
  EXPECT_EQ(d.Program().Chip()->Regs().pc, 0xE013);
}

TEST_F(DebuggerTest, RunWithNothingToRunOrAFailedAssemblyLoadsNothing) {
  Debugger& d = Make();
  views::Event e;
  EXPECT_TRUE(d.Command(cmd::kRun, e));
  EXPECT_TRUE(desk_.assembled.empty());
  EXPECT_FALSE(d.Program().Loaded());
  desk_.program = "C:\\PROG.ASM";
  desk_.assembles = false;
  d.Command(cmd::kRun, e);
  EXPECT_EQ(desk_.assembled, (std::vector<std::string>{"C:\\PROG.ASM C:\\PROG.MAP"}));
  EXPECT_FALSE(d.Program().Loaded());
  EXPECT_FALSE(d.Command(cmd::kAssemble, e));
}

TEST_F(DebuggerTest, ABootstrapLoadFindsThePartResetIntoItsLoader) {
  // A program for RAM: an image the part's loader gets over the line.
  AssembledProgram ram(std::vector<std::pair<std::string, std::string>>{
      {"RAM.ASM", "        ORG     $0000\nSTART   LDAA    #$5A\nDONE    BRA     DONE\n"}});
  Debugger& d = Make();
  Session& s = d.Program();
  std::string why;
  // Not in bootstrap mode: refused, nothing made.
  TheDebugSettings.modeChoice = 1;
  EXPECT_FALSE(d.ResetIntoLoader("C:\\RAM.S19", ram.s19, why));
  EXPECT_NE(why, "");
  EXPECT_FALSE(s.Loaded());
  // In bootstrap mode with nothing loaded: a part for the S19, its loader
  // running and waiting for the $FF, none of the program in RAM.
  TheDebugSettings.modeChoice = 3;
  TheDebugSettings.chipChoice = 2;
  why.clear();
  ASSERT_TRUE(d.ResetIntoLoader("C:\\RAM.S19", ram.s19, why)) << why;
  ASSERT_TRUE(s.Loaded());
  EXPECT_EQ(s.Setup().mode, sim11::OperatingMode::kBootstrap);
  EXPECT_EQ(s.Setup().profile, &sim11::ProfileA8());
  EXPECT_EQ(s.State(), SessionState::kRunning);
  ASSERT_NE(s.Loader(), nullptr);
  EXPECT_EQ(s.Loader()->State(), sim11::Bootloader::Phase::kSync);
  EXPECT_FALSE(s.Chip()->IsDefined(0x0000));
  // A program in bootstrap mode that Run loaded keeps its line map: the
  // part is reset into its loader again, in the middle of a load too.
  std::string error;
  platform::Dos& dos = machine_.dos;
  std::optional<LineMap> map = LineMap::Parse(
      ram.map, [&dos](const std::string& h) { return dos.DosPathOf(h); }, error);
  ASSERT_TRUE(map.has_value()) << error;
  ASSERT_TRUE(s.Load(SetupOf(TheDebugSettings), ram.s19, std::move(map), "C:\\RAM.ASM", error))
      << error;
  s.SetFullSpeed(true);
  s.Run();
  sim11::Mcu& part = *s.Part();
  const uint64_t bit = 256;  // E/256: the loader's 7812.5 baud
  part.SciFrameAt(part.chip.Cycles() + 4 * bit, 0xFF);
  part.SciFrameAt(part.chip.Cycles() + 16 * bit, 0x86);
  for (int i = 0; i < 10 && s.Loader()->Loaded() == 0; ++i) s.Service();
  ASSERT_EQ(s.Loader()->State(), sim11::Bootloader::Phase::kLoading);
  ASSERT_TRUE(d.ResetIntoLoader("C:\\RAM.S19", ram.s19, why)) << why;
  EXPECT_EQ(s.Loader()->State(), sim11::Bootloader::Phase::kSync);
  EXPECT_EQ(s.Loader()->Loaded(), 0);
  EXPECT_EQ(s.State(), SessionState::kRunning);
  EXPECT_EQ(s.Source(), "C:\\RAM.ASM");
  ASSERT_NE(s.Map(), nullptr);
  EXPECT_EQ(s.Map()->SymbolValue("DONE"), 2);
  // A program that does not fit the RAM the loader fills is refused by name.
  s.Unload();
  EXPECT_FALSE(d.ResetIntoLoader("C:\\PROG.S19", program_.s19, why));
  EXPECT_NE(why.find("$E000"), std::string::npos) << why;
}

TEST_F(DebuggerTest, TheDisassemblyNamesLabelsAndOperandsAndFollowsTheNextInstruction) {
  Debugger& d = Make();
  Load();
  std::unique_ptr<DisassemblyWindow> w(views::Window::Create<DisassemblyWindow>(d));
  EXPECT_EQ(w->LineText(0xE000, nullptr), "E000  START     LDS #$01FF");
  EXPECT_EQ(w->LineText(0xE005, nullptr), "E005            STAA >COUNT");
  EXPECT_EQ(w->LineText(0xE008, nullptr), "E008            JSR TWICE");
  EXPECT_EQ(w->LineText(0xE00D, nullptr), "E00D            BNE LOOP");
  EXPECT_EQ(w->CursorAddress(), 0xE000);
  Line(13);
  d.Program().Run();
  Finish();
  w->Refresh();
  // In view already: only the cursor moves to it.
  EXPECT_EQ(w->CursorAddress(), 0xE014);
  EXPECT_EQ(w->First(), 0xE000);
  views::Event e = Key(veltrane::key::kDown);
  w->HandleEvent(e);
  EXPECT_EQ(w->CursorAddress(), 0xE017);
  // Paged away, the next stop brings it back with three instructions
  // above it.
  e = Key(veltrane::key::kPgDn);
  w->HandleEvent(e);
  EXPECT_GT(w->First(), 0xE017);
  w->Refresh();
  EXPECT_EQ(w->First(), 0xE00F);
  EXPECT_EQ(w->CursorAddress(), 0xE014);
}

TEST_F(DebuggerTest, TheMemoryDumpTakesTypedBytesAndFollowsARegister) {
  Debugger& d = Make();
  Load();
  std::unique_ptr<MemoryWindow> w(views::Window::Create<MemoryWindow>(d));
  w->GoTo(0x0040);
  for (uint16_t code : {0x0231, 0x0332, 0x1E61, 0x3062}) {  // '1' '2' 'a' 'b'
    views::Event e = Key(code);
    w->HandleEvent(e);
    EXPECT_EQ(e.what, views::evt::kNothing);
  }
  EXPECT_EQ(d.Program().Chip()->Peek(0x0040), 0x12);
  EXPECT_EQ(d.Program().Chip()->Peek(0x0041), 0xAB);
  EXPECT_EQ(w->Cursor(), 0x0042);
  // Bytes cannot be typed while the program runs.
  d.Program().SetFullSpeed(false);
  d.Program().Run();
  for (uint16_t code : {0x0237, 0x0237}) {
    views::Event e = Key(code);
    w->HandleEvent(e);
  }
  EXPECT_EQ(d.Program().Chip()->Peek(0x0042), 0x00);
  d.Program().Stop();
  // Following SP: the dump shows where it points at each stop.
  w->Follow("SP");
  w->Refresh();
  EXPECT_EQ(w->Cursor(), 0x01FF);
  EXPECT_EQ(w->First(), 0x01F8);
}

TEST_F(DebuggerTest, TheChipRegistersShowValuesBitsAndTheNamesOfTheSetBits) {
  Debugger& d = Make();
  std::unique_ptr<ChipRegistersWindow> w(views::Window::Create<ChipRegistersWindow>(d));
  Load();
  sim11::Chip& chip = *d.Program().Chip();
  const auto line = [&](std::string_view name) {
    const auto all = ChipRegisters();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].name == name) return w->LineText(i);
    return std::string("none");
  };
  chip.Latch(0x2E) = 0xC0;
  EXPECT_EQ(line("SCSR"), "102E SCSR   C0   11000000  TDRE TC");
  chip.Latch(0x2B) = 0x30;
  EXPECT_EQ(line("BAUD"), "102B BAUD   30   00110000  SCP1 SCP0");
  chip.Latch(0x0E) = 0x12;
  chip.Latch(0x0F) = 0x34;
  EXPECT_EQ(line("TCNT"), "100E TCNT   1234");
  chip.Latch(0x23) = 0x00;
  EXPECT_EQ(line("TFLG1"), "1023 TFLG1  00   00000000");
  // Every offset is named once, in the order of the block.
  int last = -1;
  for (const ChipRegister& r : ChipRegisters()) {
    EXPECT_GT(r.offset, last) << r.name;
    last = r.offset + r.bytes - 1;
  }
  EXPECT_LE(last, 0x3F);
}

}  // namespace
}  // namespace veltrane::debug
