#include "views/view.h"

#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "views/commands.h"
#include "views/group.h"
#include "views/window.h"

namespace veltrane::views {
namespace {

using testing::Log;
using testing::Probe;

class ViewBase : public testing::FrameworkFixture {
 protected:
  void SetTime(int h, int m, int s, int hs) {
    machine_.Virtual()->Set(platform::TimeOfDay{static_cast<uint8_t>(h), static_cast<uint8_t>(m),
                                                static_cast<uint8_t>(s), static_cast<uint8_t>(hs)});
  }
};

TEST_F(ViewBase, ConstructorDefaultsAndClearEvent) {
  View v;
  EXPECT_EQ(v.owner, nullptr);
  EXPECT_EQ(v.options, 0);
  EXPECT_EQ(v.growMode, 0);
  EXPECT_EQ(v.sizeStep, (Point{0, 0}));
  EXPECT_EQ(v.valid, 1);
  EXPECT_EQ(v.focused, 1);
  EXPECT_EQ(v.visible, 1);
  EXPECT_EQ(v.bounds, (Rect{0, 0, 0, 0}));
  EXPECT_TRUE(v.IsValid());
  v.valid = 0;
  EXPECT_FALSE(v.IsValid());

  Event e;
  e.what = evt::kKeyDown;
  e.keyCode = 0x1C0D;
  v.ClearEvent(e);
  EXPECT_EQ(e.what, evt::kNothing);
  EXPECT_EQ(e.infoPtr, &v);
}

TEST_F(ViewBase, SetBoundsThenMoveToKeepsTheSize) {
  View v;
  v.SetBounds(Rect{10, 20, 110, 70});
  EXPECT_EQ(v.origin, (Point{10, 20}));
  EXPECT_EQ(v.size, (Point{100, 50}));
  EXPECT_EQ(v.bounds, (Rect{10, 20, 110, 70}));
  v.MoveTo(0, 0);
  EXPECT_EQ(v.origin, (Point{0, 0}));
  EXPECT_EQ(v.bounds, (Rect{0, 0, 100, 50}));
}

struct GrowCase {
  uint8_t growMode;
  int dx, dy;
  Rect expected;
};

class ViewGrowBy : public ViewBase, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(ViewGrowBy, AppliesTheGrowModeBitsInOrder) {
  const GrowCase& c = GetParam();
  View v;
  v.SetBounds(Rect{10, 20, 110, 70});
  v.growMode = c.growMode;
  v.GrowBy(c.dx, c.dy);
  EXPECT_EQ(v.bounds, c.expected);
  EXPECT_EQ(v.origin, (Point{c.expected.x1, c.expected.y1}));
  EXPECT_EQ(v.size.x, c.expected.x2 - c.expected.x1);
  EXPECT_EQ(v.size.y, c.expected.y2 - c.expected.y1);
}

INSTANTIATE_TEST_SUITE_P(
    GrowModes, ViewGrowBy,
    ::testing::Values(GrowCase{0, 16, 8, {10, 20, 110, 70}},
                      // Left edge follows the owner's right edge: moves, narrows.
                      GrowCase{1, 16, 8, {26, 20, 110, 70}},
                      // Status line and input bar: top moves down, height kept, wider.
                      GrowCase{14, 16, 8, {10, 28, 126, 78}},
                      // The clock keeps its distance from the right edge.
                      GrowCase{5, 16, 8, {26, 20, 126, 70}},
                      GrowCase{12, -16, -8, {10, 20, 94, 62}},
                      GrowCase{15, 16, 8, {26, 28, 126, 78}}));

TEST_F(ViewBase, GetEventWithoutOwnerReadsTheDevices) {
  View v;
  machine_.keyboard.Press(0x3D00);
  Event e;
  v.GetEvent(e);
  EXPECT_EQ(e.what, evt::kKeyDown);
  EXPECT_EQ(e.keyCode, 0x3D00);
}

// The top of the chain sees every event a member fetches.
class TopWindow : public Window {
 public:
  using Window::Window;
  void GetEvent(Event& e) override {
    ++fetched;
    e.what = evt::kCommand;
    e.command = 77;
  }
  int fetched = 0;
};

TEST_F(ViewBase, GetEventGoesThroughTheGroupToItsWindow) {
  TopWindow top(Rect{0, 0, 300, 200}, "", false);
  auto* control = new Probe("c", nullptr, Rect{10, 30, 50, 50});
  top.Insert(control);
  EXPECT_EQ(control->owner, top.group);
  EXPECT_EQ(control->OwnerWindow(), &top);
  Event e;
  control->GetEvent(e);
  EXPECT_EQ(top.fetched, 1);
  EXPECT_EQ(e.command, 77);
}

TEST_F(ViewBase, TimerExpiresAcrossTheHourAndNotBefore) {
  SetTime(10, 59, 59, 80);
  Timer t(50);
  EXPECT_EQ(t.options, opt::kNotFocusable);
  EXPECT_EQ(t.active, 1);
  SetTime(11, 0, 0, 29);
  EXPECT_EQ(t.Elapsed(), 49);
  EXPECT_FALSE(t.Expired());
  Event e;
  t.HandleEvent(e);
  EXPECT_EQ(e.what, evt::kNothing);

  SetTime(11, 0, 0, 30);
  EXPECT_TRUE(t.Expired());
  t.HandleEvent(e);
  EXPECT_EQ(e.what, evt::kCommand);
  EXPECT_EQ(e.command, cmd::kTimerExpired);
  EXPECT_EQ(e.infoPtr, &t);

  // It stays expired on every empty event, and leaves other events alone.
  Event again;
  t.HandleEvent(again);
  EXPECT_EQ(again.command, cmd::kTimerExpired);
  Event key;
  key.what = evt::kKeyDown;
  key.keyCode = 0x1C0D;
  t.HandleEvent(key);
  EXPECT_EQ(key.what, evt::kKeyDown);
}

TEST_F(ViewBase, TimerRestartStopAndZeroPeriod) {
  SetTime(10, 0, 0, 0);
  Timer t(100);
  SetTime(10, 0, 2, 0);
  EXPECT_TRUE(t.Expired());
  t.Restart();
  EXPECT_FALSE(t.Expired());
  SetTime(10, 0, 3, 0);
  EXPECT_TRUE(t.Expired());
  t.Stop();
  EXPECT_FALSE(t.Expired());
  Event e;
  t.HandleEvent(e);
  EXPECT_EQ(e.what, evt::kNothing);

  Timer idle(0);
  EXPECT_EQ(idle.active, 0);
  SetTime(10, 30, 0, 0);
  EXPECT_FALSE(idle.Expired());
}

TEST_F(ViewBase, MessageAnswersByWhatTheReceiverDid) {
  EXPECT_EQ(Message(nullptr, 5, nullptr), nullptr);

  Log log;
  Probe ignoring("i", &log);
  int data = 0;
  EXPECT_EQ(Message(&ignoring, 5, &data), nullptr);

  Probe clearing("c", &log);
  uint16_t seenCommand = 0;
  void* seenInfo = nullptr;
  clearing.onEvent = [&](Event& e) {
    seenCommand = e.command;
    seenInfo = e.infoPtr;
    clearing.ClearEvent(e);
  };
  EXPECT_EQ(Message(&clearing, 29, &data), &clearing);
  EXPECT_EQ(seenCommand, 29);
  EXPECT_EQ(seenInfo, &data);

  Probe answering("a", &log);
  answering.onEvent = [&](Event& e) {
    answering.ClearEvent(e);
    e.infoPtr = &data;
  };
  EXPECT_EQ(Message(&answering, 29, nullptr), &data);
}

}  // namespace
}  // namespace veltrane::views
