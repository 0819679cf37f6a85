// The real program's command line: --help with the host device of every
// port, and values attached with "=".
#include <gtest/gtest.h>

#include "e2e/run_program.h"

namespace veltrane::e2e {
namespace {

TEST(ProgramCommandLine, HelpShowsTheDeviceOfEveryPortAsTheOptionsSetIt) {
  ScratchDir dir;
  const RunResult r =
      RunVeltrane(dir.Path(), {"--com2=/dev/null", "--lpt1", "|lp -d office", "--help"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Usage: veltrane"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  COM2  /dev/null\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  COM1  /dev/ttyS0 (default"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  LPT1  pipes into the command lp -d office\n"), std::string::npos)
      << r.out;
}

TEST(ProgramCommandLine, AnAttachedValueIsCheckedLikeASeparateOne) {
  ScratchDir dir;
  const RunResult bad = RunVeltrane(dir.Path(), {"--scale=9", "--help"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--scale wants a number from 1 to 8, got '9'"), std::string::npos)
      << bad.err;
  const RunResult flag = RunVeltrane(dir.Path(), {"--version=2"});
  EXPECT_EQ(flag.exitCode, 2);
  EXPECT_NE(flag.err.find("option --version takes no value"), std::string::npos) << flag.err;
}

}  // namespace
}  // namespace veltrane::e2e
