#include "platform/stop_request.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/machine.h"
#include "platform/program_exit.h"

namespace veltrane::platform {
namespace {

// The signals only leave a mark; the stop is taken once, and the rescue
// runs once, whatever follows.
TEST(StopRequest, SignalsAreRecordedAndTakenOnce) {
  CatchStopSignals();
  int rescues = 0;
  StopCause seen = StopCause::kNone;
  SetRescueHook([&](StopCause c) {
    ++rescues;
    seen = c;
  });
  EXPECT_EQ(PendingStop(), StopCause::kNone);
  ASSERT_EQ(::raise(SIGHUP), 0);  // would end the test run without the handler
  ::raise(SIGTERM);               // the first signal is the one acted on
  EXPECT_EQ(PendingStop(), StopCause::kHangUp);
  EXPECT_EQ(TakeStop(), StopCause::kHangUp);
  EXPECT_EQ(PendingStop(), StopCause::kNone);
  ::raise(SIGTERM);
  EXPECT_EQ(TakeStop(), StopCause::kNone);
  EXPECT_EQ(Rescue(StopCause::kHangUp), 129);
  EXPECT_EQ(Rescue(StopCause::kHangUp), 129);
  EXPECT_EQ(rescues, 1);
  EXPECT_EQ(seen, StopCause::kHangUp);
  SetRescueHook(nullptr);
  ReleaseStopSignals();
  EXPECT_EQ(StopExitCode(StopCause::kTerminate), 143);
  EXPECT_EQ(StopExitCode(StopCause::kDisplayLost), 1);
}

// A signal that arrives while the program waits for a key ends the wait:
// the next poll rescues and unwinds with the signal's exit code.
TEST(StopRequest, TheMachinesPollRescuesAndEndsTheRun) {
  struct Idle : Host {
    int polls = 0;
    void Poll(Machine&, unsigned) override {
      if (++polls == 5) ::raise(SIGTERM);
    }
  } host;
  MachineConfig cfg;
  cfg.virtualClock = true;
  Machine machine(cfg);
  machine.SetHost(&host);
  CatchStopSignals();
  int rescues = 0;
  SetRescueHook([&](StopCause c) {
    EXPECT_EQ(c, StopCause::kTerminate);
    ++rescues;
  });
  int code = 0;
  try {
    machine.keyboard.ReadKey();
  } catch (const ProgramExit& e) {
    code = e.Code();
  }
  SetRescueHook(nullptr);
  ReleaseStopSignals();
  machine.SetHost(nullptr);
  EXPECT_EQ(code, 143);
  EXPECT_EQ(rescues, 1);
  EXPECT_EQ(host.polls, 5);
}

}  // namespace
}  // namespace veltrane::platform
