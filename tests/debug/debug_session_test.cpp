// The debugger's run control on programs assembled by AS11: breakpoints on
// lines and addresses with conditions and hits to pass, data breakpoints
// on reads, writes and changes, interrupt-entry breakpoints, step into,
// over and out, run to an address, the ways a program ends, the user's
// stop, reset, and the pace of a run against the device clock.
#include "debug/debug_session.h"

#include <gtest/gtest.h>

#include "debug/assembled_program.h"
#include "debug/counter_program.h"

namespace veltrane::debug {
namespace {

using testing::AssembledProgram;
using testing::kCounter;

struct Loaded {
  AssembledProgram program;
  uint64_t micros = 0;
  Session session{[this] { return micros; }, true};
  std::string file;

  explicit Loaded(const std::string& source) : program({{"PROG.ASM", source}}) {
    file = program.source.string();
    std::string error;
    std::optional<LineMap> map = LineMap::Parse(program.map, nullptr, error);
    EXPECT_TRUE(map.has_value()) << error;
    EXPECT_TRUE(session.Load(ChipSetup{}, program.s19, std::move(map), file, error)) << error;
  }
  uint16_t Line(int line) {
    const std::optional<uint16_t> a = session.Map()->AddressOf(file, line);
    EXPECT_TRUE(a.has_value()) << "line " << line;
    return a.value_or(0);
  }
  Breakpoint& AddLine(int line) {
    Breakpoint b;
    b.kind = BreakKind::kLine;
    b.line = line;
    return Add(b);
  }
  Breakpoint& AddData(BreakKind kind, const std::string& where) {
    Breakpoint b;
    b.kind = kind;
    b.where = where;
    return Add(b);
  }
  // A breakpoint for the program's file, made known to the session.
  Breakpoint& Add(Breakpoint b) {
    b.file = file;
    session.Breakpoints().push_back(std::move(b));
    session.BreakpointsChanged();
    return session.Breakpoints().back();
  }
  // Services the run until it stops (at full speed, in fixed slices).
  void Finish() {
    session.SetFullSpeed(true);
    for (int i = 0; i < 1000 && session.State() == SessionState::kRunning; ++i) session.Service();
    ASSERT_NE(session.State(), SessionState::kRunning);
  }
  const sim11::Registers& R() { return session.Chip()->Regs(); }
};

TEST(DebugSession, LoadsResetsAndRunsToALineBreakpointAgainAndAgain) {
  Loaded p(kCounter);
  ASSERT_EQ(p.program.status, 0);
  EXPECT_EQ(p.session.State(), SessionState::kStopped);
  EXPECT_EQ(p.R().pc, p.Line(3));
  p.AddLine(13);
  for (int a = 1; a <= 3; ++a) {
    p.session.Run();
    p.Finish();
    EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint);
    EXPECT_EQ(p.session.LastStop().breakpoint, 0);
    EXPECT_EQ(p.R().pc, p.Line(13));
    EXPECT_EQ(p.R().a, a);
    EXPECT_EQ(p.R().b, 2 * a);
  }
  EXPECT_EQ(p.session.Breakpoints()[0].hits, 3u);
}

TEST(DebugSession, ALineWithoutCodeStopsAtTheNextLineThatHasSome) {
  Loaded p(std::string(kCounter) + "* after the end\n");
  p.AddLine(1);  // the comment before ORG
  p.session.Run();
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint);
  EXPECT_EQ(p.R().pc, p.Line(3));
  // Below the last line that placed code there is nothing to stop at.
  p.session.Breakpoints()[0].line = 19;
  p.session.BreakpointsChanged();
  p.session.Run();
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kMonitorReturn);
  EXPECT_NE(p.session.Problem(0), "");
}

TEST(DebugSession, StepIntoOverAndOutOfTheSubroutine) {
  Loaded p(kCounter);
  p.AddLine(7);
  p.session.Run();
  p.Finish();
  ASSERT_EQ(p.R().pc, p.Line(7));
  // Over: the JSR runs to its return.
  p.session.StepOver();
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kStep);
  EXPECT_EQ(p.R().pc, p.Line(8));
  EXPECT_EQ(p.R().b, 2);
  EXPECT_EQ(p.R().sp, 0x01FF);
  // Into, at the next pass: the first instruction of the subroutine.
  p.session.Run();
  p.Finish();
  ASSERT_EQ(p.R().pc, p.Line(7));
  p.session.StepInto();
  EXPECT_EQ(p.session.State(), SessionState::kStopped);
  EXPECT_EQ(p.R().pc, p.Line(11));
  EXPECT_EQ(p.R().sp, 0x01FD);
  p.session.StepInto();
  EXPECT_EQ(p.R().pc, p.Line(12));
  // Out: to the instruction after the JSR.
  p.session.StepOut();
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kStep);
  EXPECT_EQ(p.R().pc, p.Line(8));
  EXPECT_EQ(p.R().sp, 0x01FF);
  EXPECT_EQ(p.R().b, 4);
  // Over an instruction that calls nothing: one step.
  p.session.StepOver();
  p.Finish();
  EXPECT_EQ(p.R().pc, p.Line(9));
}

TEST(DebugSession, StepOverABreakpointInsideTheSubroutineStopsThere) {
  Loaded p(kCounter);
  p.AddLine(7);
  p.AddLine(12);
  p.session.Run();
  p.Finish();
  p.session.StepOver();
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint);
  EXPECT_EQ(p.R().pc, p.Line(12));
}

TEST(DebugSession, RunToAnAddress) {
  Loaded p(kCounter);
  p.session.RunTo(p.Line(12));
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kStep);
  EXPECT_EQ(p.R().pc, p.Line(12));
  EXPECT_EQ(p.R().a, 1);
}

TEST(DebugSession, ConditionsAndHitsToPass) {
  struct Case {
    const char* condition;
    uint32_t pass;
    int a;  // A when it stops
  };
  for (const Case c : {Case{"A=$05", 0, 5}, Case{"", 3, 4}, Case{"B>4", 1, 5},
                       Case{"A>=7 && B<$10", 0, 7}, Case{"A=2 || A=9", 1, 9},
                       Case{"[COUNT]=6", 0, 6}, Case{"Z=0 && [$0040]>%11", 0, 4}}) {
    SCOPED_TRACE(c.condition);
    Loaded p(kCounter);
    Breakpoint& b = p.AddLine(11);
    b.condition = c.condition;
    b.pass = c.pass;
    p.session.Run();
    p.Finish();
    EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint);
    EXPECT_EQ(p.session.Problem(0), "");
    EXPECT_EQ(p.R().a, c.a);
  }
}

TEST(DebugSession, AnAddressBreakpointByLabelOrNumber) {
  for (const char* where : {"TWICE", "twice", "$E010"}) {
    Loaded p(kCounter);
    Breakpoint& b = p.AddData(BreakKind::kAddress, where);
    b.pass = 1;
    p.session.Run();
    p.Finish();
    EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint) << where;
    EXPECT_EQ(p.R().pc, p.Line(11)) << where;
    EXPECT_EQ(p.R().a, 2) << where;
  }
}

TEST(DebugSession, DataBreakpointsOnReadWriteAndChange) {
  Loaded p(kCounter);
  // A write of COUNT: after the store.
  p.AddData(BreakKind::kWrite, "COUNT");
  p.session.Run();
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint);
  EXPECT_EQ(p.R().pc, p.Line(7));
  EXPECT_EQ(p.session.LastStop().address, 0x0040);
  // A read of it: after the load in the subroutine, not after a store.
  p.session.Breakpoints()[0].kind = BreakKind::kRead;
  p.session.BreakpointsChanged();
  p.session.Run();
  p.Finish();
  EXPECT_EQ(p.R().pc, p.Line(12));
  EXPECT_EQ(p.R().b, 1);
}

TEST(DebugSession, AChangeBreakpointStopsOnlyWhenTheByteChanges) {
  Loaded p(
      "        ORG     $E000\n"      // 1
      "START   LDAA    #5\n"         // 2
      "        STAA    $50\n"        // 3
      "        STAA    $50\n"        // 4
      "        INCA\n"               // 5
      "        STAA    $50\n"        // 6
      "        SWI\n"                // 7
      "        ORG     $FFFE\n"
      "        FDB     START\n");
  p.AddData(BreakKind::kChange, "$50");
  p.AddData(BreakKind::kWrite, "$4F-$51").enabled = false;
  std::vector<uint16_t> stops;
  for (p.session.Run(), p.Finish(); p.session.State() == SessionState::kStopped;
       p.session.Run(), p.Finish())
    stops.push_back(p.R().pc);
  EXPECT_EQ(stops, (std::vector<uint16_t>{p.Line(4), p.Line(7)}));
  // Every store, changed or not, for the write breakpoint.
  p.session.Breakpoints()[0].enabled = false;
  p.session.Breakpoints()[1].enabled = true;
  p.session.BreakpointsChanged();
  stops.clear();
  for (p.session.Run(), p.Finish(); p.session.State() == SessionState::kStopped;
       p.session.Run(), p.Finish())
    stops.push_back(p.R().pc);
  EXPECT_EQ(stops, (std::vector<uint16_t>{p.Line(4), p.Line(5), p.Line(7)}));
}

TEST(DebugSession, AnInterruptEntryBreakpointStopsAtTheRoutine) {
  Loaded p(
      "        ORG     $E000\n"
      "START   LDS     #$01FF\n"
      "        CLI\n"
      "LOOP    BRA     LOOP\n"
      "ISR     RTI\n"                 // 5
      "        ORG     $FFF2\n"
      "        FDB     ISR\n"
      "        ORG     $FFFE\n"
      "        FDB     START\n");
  Breakpoint b;
  b.kind = BreakKind::kInterrupt;
  b.file = p.file;
  b.source = sim11::Source::kIrqPin;
  p.session.Breakpoints().push_back(b);
  p.session.BreakpointsChanged();
  p.session.Run();
  p.session.SetFullSpeed(true);
  p.session.Service();
  EXPECT_EQ(p.session.State(), SessionState::kRunning);
  p.session.Chip()->SetRequest(sim11::Source::kIrqPin, true);
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint);
  EXPECT_EQ(p.R().pc, p.Line(5));
  EXPECT_EQ(p.R().sp, 0x01FF - 9);
}

TEST(DebugSession, TheWaysAProgramEnds) {
  struct Case {
    const char* body;
    StopCause cause;
  };
  for (const Case c : {Case{"        SWI\n", StopCause::kMonitorReturn},
                       Case{"        SEI\n        WAI\n", StopCause::kIdle},
                       Case{"        FCB     $41\n", StopCause::kIllegal}}) {
    Loaded p(std::string("        ORG     $E000\nSTART   NOP\n") + c.body +
             "        ORG     $FFFE\n        FDB     START\n");
    p.session.Run();
    p.Finish();
    EXPECT_EQ(p.session.State(), SessionState::kEnded) << c.body;
    EXPECT_EQ(p.session.LastStop().cause, c.cause) << c.body;
    if (c.cause == StopCause::kIllegal) {
      EXPECT_EQ(p.session.LastStop().address, 0xE001);
      EXPECT_EQ(p.session.LastStop().opcode, 0x41);
    }
    // Run again starts from the reset.
    const uint64_t before = p.session.Chip()->Cycles();
    p.session.Run();
    EXPECT_EQ(p.session.State(), SessionState::kRunning);
    p.Finish();
    EXPECT_EQ(p.session.LastStop().cause, c.cause);
    EXPECT_GT(p.session.Chip()->Cycles(), before);
  }
}

TEST(DebugSession, AWaitGoesOnWhileSomethingOutsideCanEndIt) {
  Loaded p("        ORG     $E000\nSTART   WAI\n        ORG     $FFFE\n        FDB     START\n");
  bool outside = true;
  p.session.SetOutsideWake([&] { return outside; });
  p.session.Run();
  p.session.SetFullSpeed(true);
  for (int i = 0; i < 5; ++i) p.session.Service();
  EXPECT_EQ(p.session.State(), SessionState::kRunning);
  EXPECT_GE(p.session.Chip()->Cycles(), 5u * 200000);
  outside = false;
  p.session.Service();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kIdle);
}

TEST(DebugSession, TheUserStopsATightLoop) {
  Loaded p("        ORG     $E000\nSTART   BRA     START\n        ORG     $FFFE\n"
           "        FDB     START\n");
  p.session.Run();
  p.session.SetFullSpeed(true);
  p.session.Service();
  p.session.Service();
  EXPECT_EQ(p.session.State(), SessionState::kRunning);
  p.session.Stop();
  EXPECT_EQ(p.session.State(), SessionState::kStopped);
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kUser);
  EXPECT_EQ(p.R().pc, 0xE000);
}

TEST(DebugSession, RealTimeRunsTheEClockAgainstTheDeviceClock) {
  Loaded p("        ORG     $E000\nSTART   BRA     START\n        ORG     $FFFE\n"
           "        FDB     START\n");
  p.session.Run();
  p.session.Service();
  EXPECT_EQ(p.session.Chip()->Cycles(), 0u);  // no time has passed
  p.micros += 10000;                           // 10 ms: 20000 E cycles at 2 MHz
  p.session.Service();
  EXPECT_GE(p.session.Chip()->Cycles(), 20000u);
  EXPECT_LT(p.session.Chip()->Cycles(), 20003u);
  p.micros += 5000;
  p.session.Service();
  EXPECT_GE(p.session.Chip()->Cycles(), 30000u);
  EXPECT_LT(p.session.Chip()->Cycles(), 30003u);
  // A host that fell far behind catches up a tenth of a second at most.
  p.micros += 10000000;
  p.session.Service();
  EXPECT_LT(p.session.Chip()->Cycles(), 30003u + 200000u);
  EXPECT_GE(p.session.Chip()->Cycles(), 30000u + 200000u);
}

TEST(DebugSession, ResetKeepsTheBreakpointsAndCountsTheirHitsAfresh) {
  Loaded p(kCounter);
  Breakpoint& b = p.AddLine(13);
  b.pass = 1;
  p.session.Run();
  p.Finish();
  EXPECT_EQ(p.R().a, 2);
  p.session.Reset();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kReset);
  EXPECT_EQ(p.R().pc, p.Line(3));
  EXPECT_EQ(p.session.Breakpoints()[0].hits, 0u);
  p.session.Run();
  p.Finish();
  EXPECT_EQ(p.R().a, 2);
  // A breakpoint on the first instruction stops a run from the reset at once.
  p.session.Breakpoints()[0].line = 3;
  p.session.Breakpoints()[0].pass = 0;
  p.session.BreakpointsChanged();
  p.session.Reset();
  p.session.Run();
  p.Finish();
  EXPECT_EQ(p.session.LastStop().cause, StopCause::kBreakpoint);
  EXPECT_EQ(p.session.Stopwatch(), 0u);
  EXPECT_EQ(p.R().pc, p.Line(3));
}

}  // namespace
}  // namespace veltrane::debug
