// Settings that last, in the real program: a setting changed in a dialog
// that ends with OK is in the settings file and in force at the next start;
// Cancel writes nothing; a damaged file costs one warning and the defaults;
// --no-settings neither reads nor writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace veltrane::e2e {
namespace {

namespace fs = std::filesystem;

// Editor options: Space on the first switch, "创建后备文件", then Enter
// (OK) or Esc (Cancel).
const std::string kBackupOffOk = "key Alt+O Enter\nkey Space\nkey Enter\n";
const std::string kBackupOffCancel = "key Alt+O Enter\nkey Space\nkey Esc\n";
// Opens A.ASM, adds a word at its end and saves: with the backup switch on
// the old text stays as A.BAK.
const std::string kEditAndSave =
    "key F3\ntype \"A.ASM\\n\"\nwait 2\nkey End\ntype \" x\"\nkey F2\n";

struct SettingsRun {
  ScratchDir work;
  ScratchDir config;
  fs::path File() const { return config / "veltrane" / "settings.ini"; }

  RunResult Run(const std::string& script, std::vector<std::string> extraArgs = {}) {
    fs::remove(work / "A.BAK");
    work.Write("A.ASM", "nop\r\n");
    work.Write("s.vsc", script);
    std::vector<std::string> args = {"--script", "s.vsc"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return RunVeltrane(work.Path(), args, {"XDG_CONFIG_HOME=" + config.Path().string()});
  }
  bool Backup() const { return fs::exists(work / "A.BAK"); }
};

TEST(Settings, AnEditorOptionChangedWithOkIsInForceAfterARestart) {
  SettingsRun s;
  RunResult r = s.Run(kEditAndSave);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(s.Backup());             // the default
  EXPECT_FALSE(fs::exists(s.File()));  // nothing changed, nothing written

  r = s.Run(kBackupOffOk);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(FileText(s.File()).find("create_backup = 0\n"), std::string::npos)
      << FileText(s.File());

  r = s.Run(kEditAndSave);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(FileText(s.work / "A.ASM"), "nop x\r\n");
  EXPECT_FALSE(s.Backup());  // the kept setting
}

TEST(Settings, CancelWritesNothing) {
  SettingsRun s;
  const RunResult r = s.Run(kBackupOffCancel + kEditAndSave);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(s.File()));
  EXPECT_TRUE(s.Backup());
}

TEST(Settings, ADamagedFileStartsWithTheDefaultsAndOneWarning) {
  SettingsRun s;
  fs::create_directories(s.File().parent_path());
  std::ofstream(s.File()) << "[editor]\ncreate_backup = 0\ncreate_backup = maybe\n";
  const RunResult r = s.Run(kEditAndSave);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(s.Backup());  // the default, not the file's first line
  EXPECT_EQ(r.err, "veltrane: " + s.File().string() +
                       ": line 3: 'create_backup' wants a number from 0 to 1; using the "
                       "default settings\n");
}

TEST(Settings, NoSettingsNeitherReadsNorWrites) {
  SettingsRun s;
  fs::create_directories(s.File().parent_path());
  const std::string kept = "[editor]\ncreate_backup = 0\n";
  std::ofstream(s.File()) << kept;
  RunResult r = s.Run(kEditAndSave, {"--no-settings"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(s.Backup());  // the file's setting was not read
  // A change with OK under --no-settings leaves the file as it was.
  r = s.Run("key Alt+O Enter\nkey Down Space\nkey Enter\n", {"--no-settings"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(FileText(s.File()), kept);
  // And without the option the file is read.
  r = s.Run(kEditAndSave);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(s.Backup());
}

TEST(Settings, SerialAndPrinterSettingsAreWrittenWhenTheirDialogsEndWithOk) {
  SettingsRun s;
  // The protocol dialog: Space on "发送时等待对方应答.", then OK.
  const RunResult r = s.Run("key Alt+O Up Up Enter\nkey Space\nkey Enter\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = FileText(s.File());
  EXPECT_NE(text.find("[serial]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("wait_for_answer = 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[printer]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("create_backup = 1\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace veltrane::e2e
