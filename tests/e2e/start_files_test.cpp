// Files named on the real program's command line: each opens in an editor
// window at start (the last one in front), inside a drive by its DOS path,
// outside every drive through a drive mounted on its directory, and a file
// not there yet as a new text that F2 makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "e2e/reference_screen.h"
#include "e2e/session.h"
#include "editor/edit_window.h"
#include "editor/test_editor_services.h"
#include "support/whole_file.h"

namespace veltrane::e2e {
namespace {

using test_support::Slurp;

namespace fs = std::filesystem;
using platform::host::RgbImage;

struct StartRun : Session {
  ScratchDir outside;  // no drive holds it

  // The files follow the script's option, as they may follow a "--".
  void Run(const std::string& script, std::vector<std::string> files) {
    dir.Write("s.vsc", "move 0 300\n" + script);
    std::vector<std::string> args = {"--script", "s.vsc"};
    args.insert(args.end(), files.begin(), files.end());
    result = RunVeltrane(dir.Path(), args);
  }
};

// The front editor window showing `dosPath` on a machine with C: and D:
// mounted as in the run, drawn before the run changes the file; `fresh`
// draws the window of a file not made yet.
struct ReferenceWindow {
  RgbImage image;
  views::Rect bounds{};
  std::string error;

  ReferenceWindow(const StartRun& r, const std::string& dosPath, bool fresh = false) {
    ReferenceScreen ref;
    ref.Machine().dos.Mount('C', r.dir.Path().string());
    ref.Machine().dos.Mount('D', r.outside.Path().string());
    editor::testing::TestEditorServices services;
    std::unique_ptr<editor::EditWindow> w(
        editor::EditWindow::Make(services, app::DefaultEditorPlacement, ""));
    if (fresh)
      w->OpenNewFile(dosPath);
    else if (!w->OpenFile(dosPath))
      error = "the reference could not open " + dosPath;
    w->Draw();
    image = ref.Shot();
    bounds = w->bounds;
  }

  // Where `shot` differs from it: all of the window but the text cursor's
  // cell (line 1, column 1), whose blink the reference does not follow.
  std::optional<std::string> Differs(const RgbImage& shot) const {
    if (!error.empty()) return error;
    const views::Rect& b = bounds;
    const auto x = static_cast<int16_t>(b.x1 + editor::EditWindow::kTextLeft);
    const auto y = static_cast<int16_t>(b.y1 + editor::EditWindow::kTextTop);
    for (const views::Rect& part :
         {views::Rect{b.x1, b.y1, b.x2, static_cast<int16_t>(y - 1)},
          views::Rect{b.x1, static_cast<int16_t>(y + 16), b.x2, b.y2},
          views::Rect{b.x1, y, static_cast<int16_t>(x - 1), static_cast<int16_t>(y + 15)},
          views::Rect{static_cast<int16_t>(x + 8), y, b.x2, static_cast<int16_t>(y + 15)}})
      if (auto d = RegionDiffers(shot, image, part)) return d;
    return std::nullopt;
  }
};

TEST(StartFiles, FilesInsideADriveOpenByTheirDosPathsTheLastOneInFront) {
  StartRun r;
  r.dir.Write("A.ASM", "alpha\r\n");
  fs::create_directory(r.dir / "sub");
  r.dir.Write("sub/b.asm", "bravo\r\n");
  const ReferenceWindow front(r, "C:\\sub\\b.asm"), next(r, "C:\\A.ASM");
  r.Run(
      "wait 5\nscreenshot front.png\ntype \"X\"\nkey F2\nkey Alt+F3\nwait 5\n"
      "screenshot next.png\ntype \"Y\"\nkey F2\n",
      {"A.ASM", (r.dir / "sub" / "b.asm").string()});
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  EXPECT_EQ(front.Differs(r.Shot("front.png")), std::nullopt);
  EXPECT_EQ(next.Differs(r.Shot("next.png")), std::nullopt);
  EXPECT_EQ(Slurp(r.dir / "sub" / "b.asm"), "Xbravo\r\n");
  EXPECT_EQ(Slurp(r.dir / "A.ASM"), "Yalpha\r\n");
}

TEST(StartFiles, AFileOutsideEveryDriveIsReachedThroughTheNextFreeDrive) {
  StartRun r;
  r.outside.Write("echo.asm", "START NOP\n");
  const ReferenceWindow window(r, "D:\\echo.asm");
  r.Run("wait 5\nscreenshot shot.png\ntype \"X\"\nkey F2\n", {(r.outside / "echo.asm").string()});
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  EXPECT_EQ(window.Differs(r.Shot("shot.png")), std::nullopt);
  EXPECT_EQ(Slurp(r.outside / "echo.asm"), "XSTART NOP\n");
}

TEST(StartFiles, AFileNotThereYetOpensAsANewTextThatF2Makes) {
  StartRun r;
  const ReferenceWindow window(r, "D:\\new.asm", true);
  r.Run("wait 5\nscreenshot shot.png\ntype \"hello\"\nkey F2\n",
        {(r.outside / "new.asm").string()});
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  EXPECT_EQ(window.Differs(r.Shot("shot.png")), std::nullopt);
  // Made under the name as given, not upper-cased.
  EXPECT_EQ(Slurp(r.outside / "new.asm"), "hello\r\n");
}

TEST(StartFiles, AFileThatCannotBeReachedIsNamedAndTheOthersStillOpen) {
  StartRun r;
  r.dir.Write("-dash.asm", "dash\r\n");
  const std::string missing = (r.outside / "no" / "such" / "x.asm").string();
  // The box about the missing directory, then the file after "--".
  r.Run("wait 5\nkey Enter\nwait 5\ntype \"X\"\nkey F2\n", {missing, "--", "-dash.asm"});
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  EXPECT_NE(r.result.err.find(missing + ": no such directory"), std::string::npos) << r.result.err;
  EXPECT_EQ(Slurp(r.dir / "-dash.asm"), "Xdash\r\n");
}

}  // namespace
}  // namespace veltrane::e2e
