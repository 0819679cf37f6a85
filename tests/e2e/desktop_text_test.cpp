// Text from the desktop's input method in the real program, run headless:
// committed characters are typed as GB2312 where the keys before and after
// them go, into the editor and into a dialog's input line; a commit holding
// a character GB2312 lacks is refused with the box a paste of such text
// shows; what the input method composes shows in the bar's code box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/message_box.h"
#include "e2e/bar_reference.h"
#include "e2e/reference_screen.h"
#include "e2e/session.h"
#include "input/input_bar.h"
#include "platform/gb2312_codec.h"
#include "support/whole_file.h"

namespace veltrane::e2e {
namespace {

using test_support::Slurp;

using platform::Gb;

const char* const kOpenT = "key F3\ntype \"T.ASM\\n\"\nwait 5\n";

TEST(DesktopText, CommittedCharactersAreTypedAsGb2312BetweenTheKeysAroundThem) {
  Session r;
  r.dir.Write("T.ASM", "NOP\r\n");
  r.Run(std::string(kOpenT) + "type \"; \"\ncommit \"回显a程序\"\ntype \"!\"\nkey F2\n");
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  EXPECT_EQ(Slurp(r.dir / "T.ASM"), "; " + Gb("回显") + "a" + Gb("程序") + "!NOP\r\n");
}

TEST(DesktopText, ADialogsInputLineTakesCommittedCharactersToo) {
  Session r;
  r.dir.Write("回显.ASM", "ECHO\r\n");
  // The Open dialog's name line: the file's name typed through the input
  // method, the extension with keys.
  r.Run("key F3\ncommit \"回显\"\ntype \".ASM\\n\"\nwait 5\ntype \"X\"\nkey F2\n");
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  EXPECT_EQ(Slurp(r.dir / "回显.ASM"), "XECHO\r\n");
}

TEST(DesktopText, ACommitWithACharacterGb2312LacksIsRefusedWithThePastesBox) {
  Session r;
  r.dir.Write("T.ASM", "NOP\r\n");
  r.Run(std::string(kOpenT) + "commit \"中€\"\nwait 5\nscreenshot box.png\nkey Enter\n" +
        "commit \"文\"\nkey F2\n");
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  // None of the refused commit, all of the next one.
  EXPECT_EQ(Slurp(r.dir / "T.ASM"), Gb("文") + "NOP\r\n");
  ReferenceScreen ref;
  std::unique_ptr<controls::MessageBox> box(views::Window::Create<controls::MessageBox>(
      Gb("编辑"), Gb("剪贴板里有GB2312没有的字符,") + "\r" + Gb("没有粘贴."),
      controls::mb::kInformationIcon | controls::mb::kOkButton));
  box->Draw();
  box->group->Current()->ToggleFocus();  // the modal loop focuses its button
  EXPECT_EQ(RegionDiffers(r.Shot("box.png"), ref.Shot(), box->bounds), std::nullopt);
}

TEST(DesktopText, TheCompositionShowsInTheBarsCodeBoxWhileItLasts) {
  Session r;
  r.Run(
      "wait 5\nscreenshot before.png\ncompose \"zhong\"\nwait 5\nscreenshot composing.png\n"
      "compose \"中w\"\nwait 5\nscreenshot mixed.png\ncompose \"\"\nwait 5\nscreenshot "
      "after.png\n");
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  auto drawn = [](const std::string& gb) {
    ReferenceScreen ref;
    input::InputBar bar(kBarArea, input::bar_flags::kPanel);
    bar.Draw();
    bar.Method().ShowComposing(gb);
    return ref.Shot();
  };
  EXPECT_EQ(RegionDiffers(r.Shot("composing.png"), drawn("zhong"), kBarArea), std::nullopt);
  EXPECT_EQ(RegionDiffers(r.Shot("mixed.png"), drawn(Gb("中") + "w"), kBarArea), std::nullopt);
  EXPECT_NE(RegionDiffers(r.Shot("composing.png"), r.Shot("before.png"), kBarArea), std::nullopt);
  EXPECT_EQ(RegionDiffers(r.Shot("after.png"), r.Shot("before.png"), kBarArea), std::nullopt);
}

}  // namespace
}  // namespace veltrane::e2e
