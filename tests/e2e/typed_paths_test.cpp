// Names typed into the real program's file dialog that DOS cannot take as
// they stand: a host path a drive holds opens through that drive (also
// with "~"), one no drive holds and a climb above a drive's root are named
// in a box with the --drive option that would mount the directory, and the
// dialog stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/message_box.h"
#include "controls/typed_path.h"
#include "e2e/reference_screen.h"
#include "e2e/session.h"
#include "support/whole_file.h"

namespace veltrane::e2e {
namespace {

using test_support::Slurp;

namespace fs = std::filesystem;
using platform::host::RgbImage;

// With HOME on C:.
struct PathRun : Session {
  void Run(const std::string& script) { Session::Run(script, {}, {"HOME=" + dir.Path().string()}); }
};

// `typed` is ASCII: "type" takes it as it is.
std::string Typed(const std::string& typed) {
  std::string escaped;
  for (const char c : typed) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return "key F3\ntype \"" + escaped + "\\n\"\nwait 5\n";
}

// A short way to the run's C: (the name line takes 30 characters), which
// the dialog follows through the link.
struct ShortLink {
  fs::path path;
  explicit ShortLink(const fs::path& to)
      : path(fs::temp_directory_path() / ("vt" + std::to_string(::getpid()))) {
    fs::remove(path);
    fs::create_directory_symlink(to, path);
  }
  ~ShortLink() {
    std::error_code ec;
    fs::remove(path, ec);
  }
};

TEST(TypedPaths, AHostPathADriveHoldsOpensThroughThatDrive) {
  for (const bool tilde : {false, true}) {
    PathRun r;
    fs::create_directory(r.dir / "proj");
    r.dir.Write("proj/echo.asm", "NOP\r\n");
    const ShortLink link(r.dir.Path());
    const std::string typed =
        tilde ? std::string("~/proj/echo.asm") : (link.path / "proj" / "echo.asm").string();
    ASSERT_LE(typed.size(), 30u);
    r.Run(Typed(typed) + "type \"X\"\nkey F2\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(Slurp(r.dir / "proj" / "echo.asm"), "XNOP\r\n") << typed;
  }
}

// The box the dialog shows for `typed` and its text, made on a machine
// with the run's drives (C:, and Z:, whose letter is taken).
struct Refusal {
  std::string text;
  std::optional<std::string> differs;
};
Refusal RefusalOf(const PathRun& r, const RgbImage& shot, const std::string& typed) {
  ReferenceScreen ref;
  ref.Machine().dos.Mount('C', r.dir.Path().string());
  const controls::TypedPath path = controls::CheckTypedPath(typed);
  if (path.kind != controls::TypedPath::Kind::kOffDrives &&
      path.kind != controls::TypedPath::Kind::kAboveRoot)
    return {"", "the reference does not refuse " + typed};
  Refusal refusal{controls::UnreachableText(path), std::nullopt};
  std::unique_ptr<controls::MessageBox> box(
      views::Window::Create<controls::MessageBox>("Open", refusal.text, controls::mb::kOkButton));
  box->Draw();
  box->group->Current()->ToggleFocus();
  refusal.differs = RegionDiffers(shot, ref.Shot(), box->bounds);
  return refusal;
}

TEST(TypedPaths, AHostPathNoDriveHoldsIsNamedWithTheDriveOptionAndTheDialogStays) {
  PathRun r;
  const std::string typed = "/no-such-dir-here/x.asm";
  r.Run(Typed(typed) + "screenshot box.png\nkey Enter\nwait 5\nscreenshot after.png\n" +
        "key Esc\nwait 5\nscreenshot closed.png\n");
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  const Refusal refusal = RefusalOf(r, r.Shot("box.png"), typed);
  EXPECT_EQ(refusal.differs, std::nullopt);
  EXPECT_NE(refusal.text.find("veltrane --drive D=/no-such-dir-here"), std::string::npos)
      << refusal.text;
  // After the box the dialog is still there; Esc closes it.
  EXPECT_NE(RegionDiffers(r.Shot("after.png"), r.Shot("closed.png"), {0, 18, 639, 455}),
            std::nullopt);
}

TEST(TypedPaths, AClimbAboveTheDrivesRootIsNamedWithTheRootsParent) {
  PathRun r;
  r.Run(Typed("..\\x.asm") + "screenshot box.png\nkey Enter\nkey Esc\n");
  ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
  const Refusal refusal = RefusalOf(r, r.Shot("box.png"), "..\\x.asm");
  EXPECT_EQ(refusal.differs, std::nullopt);
  EXPECT_NE(refusal.text.find("--drive D=" + fs::canonical(r.dir.Path()).parent_path().string()),
            std::string::npos)
      << refusal.text;
}

}  // namespace
}  // namespace veltrane::e2e
