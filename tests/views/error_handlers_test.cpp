/*
 * Raises critical errors and Ctrl-Break on an emulated machine with the handlers installed, then
 * reads the outcome from AL, the carry flag, the status-line text and the global flags. The
 * handlers reach the status line through a callback that a test attaches when it wants one. The
 * flags are globals shared by the tests, so a test that changes one sets it back to 0.
 */
#include "views/error_handlers.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace veltrane::views {
namespace {

class ErrorHandlers : public ::testing::Test {
 protected:
  ErrorHandlers() : machine_(Config()) { InstallErrorHandlers(); }
  ~ErrorHandlers() override {
    RemoveErrorHandlers();
    // The callback captures this fixture, so it must not outlive it.
    SetCriticalErrorDisplay(nullptr);
  }
  static platform::MachineConfig Config() {
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    return cfg;
  }
  // A status line stand-in that records what it was shown.
  void AttachDisplay() {
    SetCriticalErrorDisplay([this](const std::string& text) {
      shown_.push_back(text);
      // Handing back the old text lets the handler restore it after the answer.
      std::string previous = current_;
      current_ = text;
      return previous;
    });
  }
  // Registers as DOS sets them for a disk error: bit 7 of AH clear, the drive in AL with 0 for A,
  // the error code in DI.
  platform::Registers NotReady(uint8_t drive) {
    platform::Registers r;
    r.set_ah(0x00);
    r.set_al(drive);
    r.di = 2;
    return r;
  }

  platform::Machine machine_;
  std::vector<std::string> shown_;
  std::string current_ = "previous text";
};

TEST_F(ErrorHandlers, NotReadyShowsAlertTextAndEnterRetries) {
  AttachDisplay();
  // The answer must be queued beforehand, as Raise does not return until the handler is finished.
  machine_.keyboard.Press(0x1C0D);
  platform::Registers r = NotReady(0);
  ASSERT_TRUE(machine_.vectors.Raise(platform::kCriticalErrorVector, r));
  EXPECT_EQ(r.al(), 1);
  EXPECT_FALSE(r.flags & platform::Registers::kCarry);
  ASSERT_EQ(shown_.size(), 2u);
  // The literal is split after \x01 because the C of "Critical" is a hex digit and would join the
  // escape. The zero bytes are added as characters, since a C string would end at them.
  EXPECT_EQ(shown_[0], std::string("\x01"
                                   "Critical Error 2:Disk is not ready in drive A") +
                           '\0' + "~Enter~ Retry  ~Esc~ Cancel" + '\0');
  EXPECT_EQ(shown_[1], "previous text");
}

TEST_F(ErrorHandlers, EscFailsWithCarryAndOtherKeysAreIgnored) {
  AttachDisplay();
  machine_.keyboard.Press(0x1E61);  // 'a' is not an answer
  machine_.keyboard.Press(0x011B);
  platform::Registers r = NotReady(1);
  machine_.vectors.Raise(platform::kCriticalErrorVector, r);
  EXPECT_EQ(r.al(), 0);
  EXPECT_TRUE(r.flags & platform::Registers::kCarry);
  // Both keys were taken: the 'a' was dropped, not left for the program.
  EXPECT_EQ(machine_.keyboard.Pending(), 0u);
  EXPECT_NE(shown_[0].find("drive B"), std::string::npos);
}

TEST_F(ErrorHandlers, DeviceErrorsNeedNoAnswer) {
  AttachDisplay();
  CriticalNotice = 0;
  platform::Registers r;
  r.set_ah(0x80);
  r.si = 0x8000;  // character device
  machine_.vectors.Raise(platform::kCriticalErrorVector, r);
  EXPECT_EQ(r.al(), 0);
  EXPECT_EQ(CriticalNotice, 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], std::string("\x01"
                                   "Critical Error 14:Device access error") +
                           '\0');
  CriticalNotice = 0;
}

TEST(CriticalErrorTexts, CodesMapToTheirMessages) {
  EXPECT_EQ(CriticalErrorText(0), "Disk is write-protected in drive ");
  EXPECT_EQ(CriticalErrorText(3), "Critical disk error on drive ");
  EXPECT_EQ(CriticalErrorText(9), "Printer out of paper");
  EXPECT_EQ(CriticalErrorText(15), "Insert diskette in drive ");
  EXPECT_EQ(CriticalErrorText(42), "Unknown Error in drive ");
  platform::Registers r;
  r.set_ah(0x80);
  // With SI left alone, bit 7 of AH gives 13; the device test above sets SI to 0x8000 and gets 14.
  EXPECT_EQ(CriticalErrorCode(r), 13);
  EXPECT_FALSE(CriticalErrorWaits(9));
  EXPECT_TRUE(CriticalErrorWaits(2));
}

TEST_F(ErrorHandlers, CtrlBreakOnlyRaisesTheFlag) {
  BreakFlag = 0;
  machine_.CtrlBreak();
  EXPECT_EQ(BreakFlag, 1);
  BreakFlag = 0;
}

TEST_F(ErrorHandlers, WithoutAStatusLineTheCallFails) {
  // No key is queued either, so the call has to fail without waiting for an answer.
  platform::Registers r = NotReady(0);
  machine_.vectors.Raise(platform::kCriticalErrorVector, r);
  EXPECT_TRUE(r.flags & platform::Registers::kCarry);
}

}  // namespace
}  // namespace veltrane::views
