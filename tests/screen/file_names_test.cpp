/*
 * Checks path splitting and extension changes as plain string work, then runs the file calls on a
 * machine whose drives are directories of a host tree. The tests make files in that tree, pass DOS
 * paths to the functions, and look at the outcome in the tree or in the machine's current drive
 * and directory. The functions get no machine as an argument, so the fixture builds one before a
 * test body runs.
 */
#include "screen/file_names.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/host_tree.h"
#include "platform/machine.h"

namespace veltrane::screen {
namespace {

using testing::HostTree;

class FileNamesTest : public ::testing::Test {
 protected:
  FileNamesTest() {
    tree.Dir("c");
    tree.Dir("home");
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.startDir = (tree / "c").string();
    cfg.dos.homeDir = (tree / "home").string();
    machine = std::make_unique<platform::Machine>(cfg);
  }
  platform::Dos& dos() { return machine->dos; }
  std::string CurrentDir() {
    std::string dir;
    dos().GetCurrentDir(0, dir);
    return std::string(1, static_cast<char>('A' + dos().CurrentDrive())) + ":\\" + dir;
  }

  // Declared before machine and so destroyed after it: the tree outlives the drives that are
  // mapped onto it.
  HostTree tree;
  std::unique_ptr<platform::Machine> machine;
};

TEST(FileNames, SplitPath) {
  const struct {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\WORK\\MAIN.ASM", "C:\\WORK\\", "MAIN", ".ASM"},
      {"MAIN.ASM", "", "MAIN", ".ASM"},
      {"C:MAIN", "C:", "MAIN", ""},
      {"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", ""},
      {"a/b/archive.tar.gz", "a/b/", "archive.tar", ".gz"},
      {"x.longext", "", "x", ".lon"},  // an extension holds 4 bytes
      {"C:\\", "C:\\", "", ""},
  };
  for (const auto& c : cases) {
    const PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.dir, c.dir) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
    EXPECT_EQ(p.ext, c.ext) << c.path;
  }
  // 70 letters and a backslash make 71 bytes, of which the directory part keeps 67.
  EXPECT_EQ(SplitPath(std::string(70, 'd') + "\\" + "f.x").dir.size(), 67u);
}

TEST(FileNames, FileNamePartAndChangeExt) {
  EXPECT_EQ(FileNamePart("C:\\WORK\\MAIN.ASM"), "MAIN.ASM");
  EXPECT_EQ(FileNamePart("C:MAIN.ASM"), "MAIN.ASM");
  EXPECT_EQ(FileNamePart("C:\\WORK\\"), "");
  EXPECT_EQ(FileNamePart("readme.markdown"), "readme.markdown") << "long names stay whole";
  // The new extension is given without its dot and cut to four characters. Only a dot after the
  // last separator counts, so the one in DIR.X stays.
  const struct {
    const char* path;
    const char* ext;
    const char* out;
  } cases[] = {
      {"C:\\WORK\\MAIN.ASM", "BAK", "C:\\WORK\\MAIN.BAK"},
      {"MAIN", "BAK", "MAIN.BAK"},
      {"C:\\DIR.X\\FILE", "BAK", "C:\\DIR.X\\FILE.BAK"},
      {"a.tar.gz", "BAK", "a.tar.BAK"},
      {"X.ASM", "ABCDEF", "X.ABCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeExt(c.path, c.ext), c.out) << c.path;
  // With .BAK the path would be 82 bytes long; the result stops at 79.
  EXPECT_EQ(ChangeExt(std::string(78, 'n') + ".A", "BAK").size(), 79u);
}

TEST_F(FileNamesTest, ProgramDirIsTheProgramsDrive) {
  EXPECT_EQ(ProgramDir(), "Z:\\");
  // Made after the machine and in lower case, yet found below through the upper-case DOS name.
  tree.File("home/hzk16", "x");
  EXPECT_TRUE(FileExists(ProgramDir() + "HZK16"));
}

TEST_F(FileNamesTest, FileExistsFindsFilesNotDirectories) {
  tree.File("c/main.asm");
  tree.File("c/.secret");
  tree.Dir("c/Work");
  EXPECT_TRUE(FileExists("MAIN.ASM"));
  EXPECT_TRUE(FileExists(".SECRET")) << "hidden files count";
  EXPECT_FALSE(FileExists("WORK"));
  EXPECT_FALSE(FileExists("MAIN"));
  EXPECT_FALSE(FileExists("NONE.ASM"));
  EXPECT_FALSE(FileExists("NODIR\\MAIN.ASM"));
}

TEST_F(FileNamesTest, ReplaceFile) {
  tree.File("c/main.asm", "current");
  tree.File("c/main.bak", "older");
  ReplaceFile("main.asm", "main.bak");
  EXPECT_FALSE(tree.Exists("c/main.asm"));
  EXPECT_EQ(tree.Read("c/main.bak"), "current");

  ReplaceFile("MISSING.ASM", "MAIN.BAK");
  EXPECT_EQ(tree.Read("c/main.bak"), "current") << "a missing old file leaves the new one";

  // The old backup went, so the renamed file takes the name as typed.
  tree.File("c/first.asm", "first");
  tree.File("c/first.bak", "older");
  ReplaceFile("FIRST.ASM", "FIRST.BAK");
  EXPECT_EQ(tree.Read("c/FIRST.BAK"), "first");
  EXPECT_FALSE(tree.Exists("c/first.bak"));

  // Both names for one file: erasing "new" would erase the only copy.
  ReplaceFile("MAIN.BAK", "main.bak");
  EXPECT_EQ(tree.Read("c/main.bak"), "current");
}

TEST_F(FileNamesTest, ChangeToDirOfMakesTheFilesDirectoryCurrent) {
  tree.File("c/Work/Src/main.asm");
  tree.File("d/Data/x.txt");
  ASSERT_TRUE(dos().Mount('D', (tree / "d").string()));

  EXPECT_TRUE(ChangeToDirOf("work\\src\\main.asm"));
  EXPECT_EQ(CurrentDir(), "C:\\Work\\Src");
  EXPECT_TRUE(ChangeToDirOf("..\\..\\top.asm"));
  EXPECT_EQ(CurrentDir(), "C:\\") << "the root keeps its backslash";
  EXPECT_TRUE(ChangeToDirOf("D:\\DATA\\X.TXT"));
  EXPECT_EQ(CurrentDir(), "D:\\Data") << "the file's drive becomes current";
  // A failed change must leave both the drive and its directory as they were.
  EXPECT_FALSE(ChangeToDirOf("C:\\NOWHERE\\X.TXT"));
  EXPECT_EQ(CurrentDir(), "D:\\Data");
}

}  // namespace
}  // namespace veltrane::screen
