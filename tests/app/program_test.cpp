#include "app/program.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host_tree.h"

namespace veltrane::app {
namespace {

// The build tree keeps hzk16 beside the binary; an installed program has
// it in ../share/veltrane; beside the binary wins when both have one.
TEST(DataDir, BesideTheBinaryElseInShareVeltrane) {
  veltrane::testing::HostTree t;
  t.File("build/hzk16");
  t.File("usr/share/veltrane/hzk16");
  t.Dir("usr/bin");
  t.File("both/share/veltrane/hzk16");
  t.File("both/bin/hzk16");
  t.Dir("bare/bin");
  t.File("bare/share/veltrane/PY.QDX");  // a program directory without the font is not it
  struct Case {
    std::string exeDir;
    std::string dataDir;
  };
  const std::string r = t.Root().string();
  for (const Case& c :
       {Case{r + "/build", r + "/build"}, Case{r + "/usr/bin", r + "/usr/share/veltrane"},
        Case{r + "/both/bin", r + "/both/bin"}, Case{r + "/bare/bin", r + "/bare/bin"}})
    EXPECT_EQ(DataDirFor(c.exeDir), c.dataDir) << c.exeDir;
}

}  // namespace
}  // namespace veltrane::app
