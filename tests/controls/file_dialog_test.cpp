#include "controls/file_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/file_commands.h"
#include "controls/button.h"
#include "controls/file_list.h"
#include "controls/input_line.h"
#include "file_tree_fixture.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/group.h"

namespace veltrane::controls {
namespace {

using testing::Key;
using testing::Step;

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kAltO = 0x1800, kAltN = 0x3100, kAltD = 0x2000;

// The key steps that type `text` (the scan code does not matter to a line).
std::vector<Step> Type(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back(Key(static_cast<uint16_t>(0x0200 | static_cast<uint8_t>(c))));
  return steps;
}

std::vector<Step> operator+(std::vector<Step> a, std::vector<Step> b) {
  for (Step& s : b) a.push_back(std::move(s));
  return a;
}

class FileDialogTest : public testing::FileTreeFixture {
 protected:
  // Runs the file dialog for Open on the desktop with `steps` as input; a
  // step's check may look at the running dialog through dialog().
  bool Ask(std::vector<Step> steps, std::string& name) {
    host_.Play(std::move(steps));
    const bool ok = app::AskFileName(desktop_, name, "Open", "*.ASM");
    EXPECT_FALSE(host_.overran);
    EXPECT_TRUE(host_.Done());
    EXPECT_EQ(desktop_.Current(), nullptr);  // removed again
    return ok;
  }
  FileDialog& dialog() { return *static_cast<FileDialog*>(desktop_.Current()); }
  views::View* Focused() { return dialog().group->Current(); }

  views::Group desktop_;
};

TEST_F(FileDialogTest, LayoutNameLineListAndFourButtonsWithTheLineFocused) {
  FileDialog d("*.ASM", "Open");
  EXPECT_EQ(d.size, (views::Point{336, 290}));
  EXPECT_EQ(d.title, "Open");
  EXPECT_TRUE(d.Has(views::opt::kAligned));
  EXPECT_TRUE(d.Has(views::opt::kSaveUnder));
  EXPECT_EQ(d.origin, (views::Point{144, 94}));  // centred, x on a byte column
  EXPECT_EQ(d.nameBuffer, "*.ASM");

  std::vector<views::View*> members;
  for (auto* n = d.group->first; n != nullptr; n = n->next) members.push_back(n->view);
  ASSERT_EQ(members.size(), 6u);
  EXPECT_EQ(members[0], d.nameLine);
  EXPECT_EQ(d.group->Current(), d.nameLine);
  EXPECT_EQ(d.nameLine->origin, (views::Point{144 + 8, 94 + 33}));
  EXPECT_EQ(d.nameLine->size.x, 240);
  EXPECT_EQ(d.nameLine->lineFlags, line::kSunken);
  EXPECT_EQ(d.nameLine->text, "*.ASM");
  EXPECT_EQ(members[1], d.list);
  EXPECT_EQ(d.list->bounds, (views::Rect{152, 152, 392, 312}));
  EXPECT_EQ(d.list->mask, "D:\\WORK\\*.ASM");

  struct Want {
    const char* label;
    int y1;
    uint16_t key, command;
  };
  const Want want[] = {{"确定~O~", 40, kAltO, cmd::kFileDialogOk},
                       {"取消~N~", 70, kAltN, cmd::kCancel},
                       {"帮助~F1~", 100, 0x3B00, cmd::kHelp},
                       {"驱动器~D~", 180, kAltD, cmd::kChooseDrive}};
  for (int i = 0; i < 4; ++i) {
    auto* b = dynamic_cast<Button*>(members[static_cast<size_t>(i + 2)]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->label, platform::Gb(want[i].label));
    EXPECT_EQ(b->rect, (views::Rect{144 + 260, static_cast<int16_t>(94 + want[i].y1), 144 + 325,
                                    static_cast<int16_t>(94 + want[i].y1 + 22)}));
    EXPECT_EQ(b->hotKey, want[i].key);
    EXPECT_EQ(b->command, want[i].command);
  }
}

TEST_F(FileDialogTest, PatternTest) {
  struct Case {
    const char* typed;
    bool pattern;
  } cases[] = {
      {"*.INC", true},     // matches nothing, still a pattern
      {"*", true},         // "*.*"
      {"A?.ASM", true},    // "?" in the name
      {"FOO.A?M", true},   // "?" in the extension
      {"D:\\WORK", true},  // an existing directory lists "*.*"
      {"SRC\\", true},     //   also with its "\"
      {"FOO", false},      // a plain name
      {"A*.ASM", false},   // "*" not alone in the name: a file name
      {"*X.*", false},
      {"LIB\\*.ASM", true},    // an empty subdirectory still holds "." and ".."
      {"NOPE\\*.ASM", false},  // a missing directory holds nothing
  };
  for (const Case& c : cases) EXPECT_EQ(IsFilePattern(c.typed), c.pattern) << c.typed;
}

TEST_F(FileDialogTest, TypingAPatternRelistsAndMovesTheFocusToTheList) {
  std::string name = "unchanged";
  bool checked = false;
  auto relisted = [&] {
    checked = true;
    EXPECT_EQ(dialog().list->mask, "D:\\WORK\\*.INC");
    EXPECT_EQ(dialog().list->count, 4);  // the subdirectories only
    EXPECT_EQ(Focused(), dialog().list);
    EXPECT_EQ(dialog().list->focused, 1);
    EXPECT_EQ(dialog().nameLine->hasFocus, 0);
  };
  EXPECT_FALSE(Ask(Type("*.INC") + std::vector<Step>{Key(kEnter), Key(kEsc, relisted)}, name));
  EXPECT_TRUE(checked);
  EXPECT_EQ(name, "unchanged");
}

TEST_F(FileDialogTest, TypingAPlainNameReturnsItAsTyped) {
  std::string name;
  EXPECT_TRUE(Ask(Type("FOO") + std::vector<Step>{Key(kEnter)}, name));
  EXPECT_EQ(name, "FOO");
}

TEST_F(FileDialogTest, TypingADirectoryListsItThenAFileChosenThereComesBackWithItsPath) {
  std::string name;
  auto listed = [&] {
    EXPECT_EQ(dialog().list->mask, "D:\\WORK\\SRC\\*.*");
    EXPECT_EQ(Focused(), dialog().list);
  };
  EXPECT_TRUE(
      Ask(Type("D:\\WORK\\SRC") + std::vector<Step>{Key(kEnter), Key(kEnter, listed)}, name));
  EXPECT_EQ(name, "D:\\WORK\\SRC\\MAIN.ASM");
}

TEST_F(FileDialogTest, ChoosingFromTheListReturnsTheFullPath) {
  std::string name;
  // Tab to the list, past the hidden file and A.ASM, then Enter.
  EXPECT_TRUE(Ask({Key(kTab), Key(kDown), Key(kDown), Key(kEnter)}, name));
  EXPECT_EQ(name, "D:\\WORK\\B.ASM");
  // The OK button acts as Enter in the list when the list has the focus.
  EXPECT_TRUE(Ask({Key(kTab), Key(kDown), Key(kAltO)}, name));
  EXPECT_EQ(name, "D:\\WORK\\A.ASM");
}

TEST_F(FileDialogTest, OkButtonFromElsewhereActsAsEnterInTheNameLine) {
  std::string name;
  const std::vector<Step> toHelp = {Key(kTab), Key(kTab), Key(kTab), Key(kTab)};
  auto onHelp = [&] {
    auto* help = dynamic_cast<Button*>(Focused());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->command, cmd::kHelp);
  };
  EXPECT_TRUE(Ask(Type("FOO") + toHelp + std::vector<Step>{Key(kAltO, onHelp)}, name));
  EXPECT_EQ(name, "FOO");

  // With a pattern typed, the list takes it and the focus.
  auto relisted = [&] {
    EXPECT_EQ(dialog().list->mask, "D:\\WORK\\*.TXT");
    EXPECT_EQ(Focused(), dialog().list);
  };
  EXPECT_FALSE(
      Ask(Type("*.TXT") + toHelp + std::vector<Step>{Key(kAltO), Key(kEsc, relisted)}, name));
  EXPECT_EQ(name, "FOO");
}

TEST_F(FileDialogTest, CancelAndEscLeaveTheNameAlone) {
  std::string name = "KEEP";
  EXPECT_FALSE(Ask(Type("FOO") + std::vector<Step>{Key(kAltN)}, name));
  EXPECT_FALSE(Ask(Type("FOO") + std::vector<Step>{Key(kEsc)}, name));
  EXPECT_EQ(name, "KEEP");
}

TEST_F(FileDialogTest, TheTitleIsCutToThirtyBytes) {
  std::string name;
  std::string seen;
  host_.Play({Key(kEsc, [&] { seen = dialog().title; })});
  app::AskFileName(desktop_, name, std::string(40, 'T'), "*.*");
  EXPECT_EQ(seen, std::string(30, 'T'));
}

TEST_F(FileDialogTest, DriveButtonListsTheChosenDriveWithTheSamePattern) {
  std::string name;
  // D: is current; one to the left is C:, whose current directory is its root.
  auto onC = [&] {
    EXPECT_EQ(dialog().nameBuffer, "C:*.ASM");
    EXPECT_EQ(dialog().list->mask, "C:\\*.ASM");
    EXPECT_EQ(Focused(), dialog().list);
  };
  EXPECT_FALSE(Ask({Key(kAltD), Key(kLeft), Key(kEnter), Key(kEsc, onC)}, name));
}

TEST_F(FileDialogTest, DriveDialogCancelledChangesNothing) {
  std::string name;
  auto unchanged = [&] {
    EXPECT_EQ(dialog().list->mask, "D:\\WORK\\*.ASM");
    EXPECT_EQ(Focused(), dialog().nameLine);
  };
  EXPECT_FALSE(Ask({Key(kAltD), Key(kLeft), Key(kEsc), Key(kEsc, unchanged)}, name));
}

const std::vector<Step> kToDriveA = {Key(kAltD), Key(kLeft), Key(kLeft), Key(kLeft), Key(kEnter)};

// A: has no disk: listing it asks on the status line, once for the listing.
TEST_F(FileDialogTest, AnEmptyFloppyDriveAsksAndCancelLeavesAnEmptyList) {
  AnswerCriticalErrors(kEsc);
  std::string name;
  auto empty = [&] {
    EXPECT_EQ(dialog().list->mask, "A:\\*.ASM");
    EXPECT_EQ(dialog().list->count, 0);
  };
  EXPECT_FALSE(Ask(kToDriveA + std::vector<Step>{Key(kEsc, empty)}, name));
  EXPECT_EQ(Prompts(), 1);
  ASSERT_FALSE(statusTexts_.empty());
  EXPECT_NE(statusTexts_[0].find("Disk is not ready in drive A"), std::string::npos);
  EXPECT_EQ(status_, "status");  // the status line got its text back
}

TEST_F(FileDialogTest, AnEmptyFloppyDriveRetriedWithADiskListsIt) {
  veltrane::testing::HostTree floppy;
  floppy.File("FLOPPY.ASM", "f");
  AnswerCriticalErrors(kEnter, [&] { machine_.dos.Mount('A', floppy.Root().string()); });
  std::string name;
  EXPECT_TRUE(Ask(kToDriveA + std::vector<Step>{Key(kEnter)}, name));
  EXPECT_EQ(Prompts(), 1);
  EXPECT_EQ(name, "A:\\FLOPPY.ASM");
}

}  // namespace
}  // namespace veltrane::controls
