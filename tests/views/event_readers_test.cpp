/*
 * Sets the mouse, keyboard and clock of an emulated machine and checks which single event each
 * ReadDevices poll makes of them. The reader remembers position, buttons and press times between
 * polls, so many tests begin with a poll that merely settles the starting position. Time is
 * advanced by Tick in hundredths of a second, which lets the double-click and auto-repeat limits
 * be tested to the exact step.
 */
#include "views/event_readers.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "views/mouse.h"

namespace veltrane::views {
namespace {

class EventReaders : public ::testing::Test {
 protected:
  EventReaders() : machine_(Config()) {
    MouseInit();
    InitEventDrivers();
  }
  ~EventReaders() override { DoneEventDrivers(); }

  static platform::MachineConfig Config() {
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    return cfg;
  }

  Event Poll() {
    Event e;
    ReadDevices(e);
    return e;
  }
  // Position and buttons both change before the next poll, so the reader sees them as one change.
  void Set(int x, int y, uint16_t buttons) {
    machine_.mouse.HostMove(x, y);
    machine_.mouse.HostButtons(buttons);
  }
  void Tick(uint32_t hundredths) { machine_.Virtual()->Advance(hundredths); }

  platform::Machine machine_;
};

// In hundredths: press at 0, release at 10, press at 20 is a double click. The second release at
// 32 is over 30 after the press at 0, so the press at 40 counts as single.
TEST_F(EventReaders, QuickSecondPressIsADoubleClickAndAThirdIsNot) {
  Set(100, 100, 0);
  EXPECT_EQ(Poll().what, evt::kMouseMove);
  Set(100, 100, 1);
  Event down = Poll();
  EXPECT_EQ(down.what, evt::kMouseDown);
  EXPECT_EQ(down.double_, 0);
  Tick(10);
  Set(100, 100, 0);
  EXPECT_EQ(Poll().what, evt::kMouseUp);
  Tick(10);
  Set(100, 100, 1);
  Event second = Poll();
  EXPECT_EQ(second.what, evt::kMouseDown);
  EXPECT_EQ(second.double_, 1);
  // The second release comes more than 0.30 s after the first press, which
  // is what the next quick press is measured from: no triple click.
  Tick(12);
  Set(100, 100, 0);
  EXPECT_EQ(Poll().what, evt::kMouseUp);
  Tick(8);
  Set(100, 100, 1);
  Event third = Poll();
  EXPECT_EQ(third.what, evt::kMouseDown);
  EXPECT_EQ(third.double_, 0);
}

TEST_F(EventReaders, SlowReleaseDoesNotArmADoubleClick) {
  Set(50, 50, 0);
  Poll();
  Set(50, 50, 1);
  Poll();
  // 31 is just over the limit; the next press follows the release with no delay and is still
  // single.
  Tick(31);
  Set(50, 50, 0);
  Poll();
  Set(50, 50, 1);
  EXPECT_EQ(Poll().double_, 0);
}

TEST_F(EventReaders, HeldButtonGivesAutoEventsAfterTheDelayUntilItMoves) {
  Set(10, 10, 0);
  Poll();
  Set(10, 10, 1);
  EXPECT_EQ(Poll().what, evt::kMouseDown);
  Tick(30);
  EXPECT_EQ(Poll().what, evt::kNothing);  // not yet: more than 30 hundredths
  Tick(1);
  EXPECT_EQ(Poll().what, evt::kMouseAuto);
  EXPECT_EQ(Poll().what, evt::kMouseAuto);  // every further poll
  Set(11, 10, 1);
  Event moved = Poll();
  EXPECT_EQ(moved.what, evt::kMouseMove);
  EXPECT_EQ(moved.buttons, 1);
}

TEST_F(EventReaders, PressTogetherWithMovementIsAMoveThenItsReleaseIsAnUp) {
  Set(20, 20, 0);
  Poll();
  // Movement wins over a button change in the same poll, so no mouse-down is sent for this press.
  // The release then reports the button that was let go, 1, and not the present state, 0.
  Set(30, 25, 1);
  Event e = Poll();
  EXPECT_EQ(e.what, evt::kMouseMove);
  EXPECT_EQ(e.buttons, 1);
  EXPECT_EQ(e.where, (Point{30, 25}));
  Set(30, 25, 0);
  Event up = Poll();
  EXPECT_EQ(up.what, evt::kMouseUp);
  EXPECT_EQ(up.buttons, 1);
}

TEST_F(EventReaders, TheWheelIsToldAfterTheMoveThatCameWithItAndOnlyOnce) {
  Set(100, 100, 0);
  Poll();
  Set(200, 150, 0);
  machine_.mouse.HostWheel(2);
  machine_.mouse.HostWheel(1);
  EXPECT_EQ(Poll().what, evt::kMouseMove);  // the pointer first: the wheel is kept
  const Event wheel = Poll();
  EXPECT_EQ(wheel.what, evt::kMouseWheel);
  // Turns add up until they are read: 2 + 1 = 3.
  EXPECT_EQ(wheel.wheel, 3);
  EXPECT_EQ(wheel.where, (Point{200, 150}));
  EXPECT_EQ(Poll().what, evt::kNothing);
  machine_.mouse.HostWheel(-1);
  EXPECT_EQ(Poll().wheel, -1);
}

TEST_F(EventReaders, KeyWaitingComesBeforeTheMouse) {
  Set(5, 5, 0);
  machine_.keyboard.Press(0x2D00);
  Event e = Poll();
  EXPECT_EQ(e.what, evt::kKeyDown);
  EXPECT_EQ(e.keyCode, 0x2D00);
  EXPECT_EQ(e.buttons, 0);
  // The key poll did not use up the movement; it is told now.
  EXPECT_EQ(Poll().what, evt::kMouseMove);
}

// Low bytes 0x00 and 0xE0 tell apart the two Insert and Delete keys of an enhanced keyboard, and
// both translate alike. With Ctrl these keys have codes of their own, 0x92 and 0x93 in the high
// byte, so 0x5300 stays as it is even with the Ctrl flag set.
TEST(KeyTranslation, EditKeysFollowTheShiftState) {
  using namespace platform::shift;
  struct Case {
    uint16_t code;
    uint8_t flags;
    uint16_t expected;
  } cases[] = {
      {0x5200, kLeftShift, 0x0500},  {0x52E0, kRightShift, 0x0500}, {0x5300, kLeftShift, 0x0700},
      {0x53E0, kRightShift, 0x0700}, {0x9200, kCtrl, 0x0400},       {0x92E0, kCtrl, 0x0400},
      {0x9300, kCtrl, 0x0600},       {0x93E0, kCtrl, 0x0600},       {0x5200, 0, 0x5200},
      {0x53E0, 0, 0x53E0},           {0x5300, kCtrl, 0x5300},       {0x1E61, kLeftShift, 0x1E61},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslateKey(c.code, c.flags), c.expected) << std::hex << c.code;
}

// An hour is 360000 hundredths: 10:59:59.90 is 359990 into its hour and 11:00:00.10 is 10 into the
// next, which makes 20. One minute, 2 seconds and 3 hundredths are 6000 + 200 + 3.
TEST(ElapsedTime, CountsWithinTheHourAcrossItsEnd) {
  using platform::TimeOfDay;
  EXPECT_EQ(ElapsedBetween(TimeOfDay{10, 59, 59, 90}, TimeOfDay{11, 0, 0, 10}), 20);
  EXPECT_EQ(ElapsedBetween(TimeOfDay{10, 0, 0, 0}, TimeOfDay{10, 1, 2, 3}), 6203);
  EXPECT_EQ(ElapsedBetween(TimeOfDay{10, 30, 0, 0}, TimeOfDay{10, 30, 0, 0}), 0);
}

TEST_F(EventReaders, InitSetsInsertModeAndHooksTheHandlers) {
  EXPECT_TRUE(machine_.keyboard.ShiftFlags() & platform::shift::kInsert);
  EXPECT_TRUE(machine_.vectors.Hooked(platform::kCriticalErrorVector));
  EXPECT_TRUE(machine_.vectors.Hooked(platform::kCtrlBreakVector));
  DoneEventDrivers();
  EXPECT_FALSE(machine_.vectors.Hooked(platform::kCriticalErrorVector));
  // Installed again so that the DoneEventDrivers in the destructor has its matching call.
  InitEventDrivers();
}

TEST_F(EventReaders, NoMouseDriverMeansKeyboardOnly) {
  platform::MachineConfig cfg = Config();
  cfg.mouse = false;
  platform::Machine bare(cfg);
  // MouseInit and ReadDevices take no machine and here work on bare, the one built last, so the
  // driver has to be looked for again.
  MouseInit();
  EXPECT_EQ(mouseDriver.mousePresent, 0);
  bare.mouse.HostMove(3, 3);
  Event e;
  ReadDevices(e);
  EXPECT_EQ(e.what, evt::kNothing);
}

}  // namespace
}  // namespace veltrane::views
