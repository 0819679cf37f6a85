#include "screen/keyboard_helpers.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace veltrane::screen {
namespace {

TEST(KeyboardHelpers, FlushDiscardsWaitingKeysAndTypematicReachesTheBios) {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  platform::Machine m(cfg);
  m.keyboard.Press(0x1E61);
  m.keyboard.Press(0x1C0D);
  FlushKeyboard();
  EXPECT_FALSE(m.keyboard.KeyWaiting());
  FlushKeyboard();  // an empty buffer is fine too
  SetTypematic(0, 0);
  EXPECT_EQ(m.keyboard.TypematicDelay(), 0);
  EXPECT_EQ(m.keyboard.TypematicRate(), 0);
  SetTypematic(3, 31);
  EXPECT_EQ(m.keyboard.TypematicDelay(), 3);
  EXPECT_EQ(m.keyboard.TypematicRate(), 31);
}

}  // namespace
}  // namespace veltrane::screen
