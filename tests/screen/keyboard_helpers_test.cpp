/*
 * Two of the tests build a Machine with a virtual clock, put key codes into its keyboard, call a
 * helper and read the keyboard's state back. The helpers take no machine argument, so the Machine
 * has to be built before they are called. The navigation test needs no machine: it only classifies
 * codes from a table.
 */
#include "screen/keyboard_helpers.h"

#include <gtest/gtest.h>

#include <vector>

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
  // The two calls use the lowest and the highest value the BIOS accepts for each setting: delay 0
  // to 3, rate 0 to 31.
  SetTypematic(0, 0);
  EXPECT_EQ(m.keyboard.TypematicDelay(), 0);
  EXPECT_EQ(m.keyboard.TypematicRate(), 0);
  SetTypematic(3, 31);
  EXPECT_EQ(m.keyboard.TypematicDelay(), 3);
  EXPECT_EQ(m.keyboard.TypematicRate(), 31);
}

TEST(KeyboardHelpers, NavigationKeysAreTheCursorBlockWithOrWithoutCtrl) {
  struct Case {
    uint16_t code;
    bool navigation;
  };
  // The high byte is the scan code and the low byte the character. Scan code 48h counts with 00h
  // or E0h below it, but 4838h carries the character '8' and is typed text.
  const Case cases[] = {
      {0x4800, true},  {0x48E0, true}, {0x5000, true},  {0x4B00, true}, {0x4DE0, true},
      {0x4700, true},  {0x4F00, true}, {0x4900, true},  {0x5100, true}, {0x7300, true},
      {0x7400, true},  {0x7700, true}, {0x7500, true},  {0x8400, true}, {0x76E0, true},
      {0x8D00, true},  {0x9100, true}, {0x4838, false},  // keypad 8 with Num Lock: a digit
      {0x1E61, false},                                   // a
      {0x1C0D, false},                                   // Enter
      {0x0F09, false},                                   // Tab
      {0x0E08, false},                                   // Backspace
      {0x5200, false},                                   // Ins
      {0x5300, false},                                   // Del
      {0x3D00, false},                                   // F3
      {0x2D00, false},                                   // Alt+X
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNavigationKey(c.code), c.navigation) << std::hex << c.code;
}

TEST(KeyboardHelpers, DiscardingNavigationKeysKeepsEverythingTypedInOrder) {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  platform::Machine m(cfg);
  // Four of the nine keys are navigation keys. They lie between typed ones, so removing keys only
  // from the front of the buffer would leave some behind.
  for (uint16_t code : {0x5000, 0x1E61, 0x5000, 0x1C0D, 0x4DE0, 0x0F09, 0x0E08, 0x8400, 0x3062})
    m.keyboard.Press(code);
  DiscardNavigationKeys();
  std::vector<uint16_t> left;
  while (m.keyboard.KeyWaiting()) left.push_back(m.keyboard.ReadKey());
  EXPECT_EQ(left, (std::vector<uint16_t>{0x1E61, 0x1C0D, 0x0F09, 0x0E08, 0x3062}));
}

}  // namespace
}  // namespace veltrane::screen
