#include "app/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host_tree.h"
#include "platform/machine.h"

namespace veltrane::app {
namespace {

class FileCommandsTest : public ::testing::Test {
 protected:
  static platform::MachineConfig Config(const veltrane::testing::HostTree& t) {
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.startDir = t.Root().string();
    return cfg;
  }
  FileCommandsTest() : machine_(Config(c_)) {
    c_.File("TOP.ASM", "t");
    tree_.File("WORK/SRC/MAIN.ASM", "m");
    tree_.File("WORK/.HID.ASM", "h");
    tree_.File("WORK/RO.ASM", "r");
    std::filesystem::permissions(tree_ / "WORK/RO.ASM", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(machine_.dos.Mount('D', tree_.Root().string()));
  }
  std::string Current() {
    std::string dir;
    machine_.dos.GetCurrentDir(0, dir);
    return std::string(1, static_cast<char>('A' + machine_.dos.CurrentDrive())) + ":\\" + dir;
  }

  veltrane::testing::HostTree c_;
  veltrane::testing::HostTree tree_;
  platform::Machine machine_;
};

TEST_F(FileCommandsTest, FileExistsFindsHiddenAndReadOnlyFilesButNotDirectories) {
  EXPECT_TRUE(FileExists("D:\\WORK\\SRC\\MAIN.ASM"));
  EXPECT_TRUE(FileExists("D:\\WORK\\.HID.ASM"));
  EXPECT_TRUE(FileExists("D:\\WORK\\RO.ASM"));
  EXPECT_TRUE(FileExists("TOP.ASM"));
  EXPECT_FALSE(FileExists("D:\\WORK\\SRC"));
  EXPECT_FALSE(FileExists("D:\\WORK\\NONE.ASM"));
}

TEST_F(FileCommandsTest, EnterFileDirMakesTheFilesDirectoryAndDriveCurrent) {
  EnterFileDir("D:\\WORK\\SRC\\MAIN.ASM");
  EXPECT_EQ(Current(), "D:\\WORK\\SRC");
  EnterFileDir("..\\X.ASM");  // relative to the new current directory
  EXPECT_EQ(Current(), "D:\\WORK");
  EnterFileDir("C:\\TOP.ASM");  // a root keeps its "\"
  EXPECT_EQ(Current(), "C:\\");
  EnterFileDir("D:\\NOPE\\X.ASM");  // nothing changes when it cannot
  EXPECT_EQ(Current(), "C:\\");
}

}  // namespace
}  // namespace veltrane::app
