#include "app/command_line.h"

#include <gtest/gtest.h>

namespace veltrane::app {
namespace {

TEST(CommandLine, AcceptsTheDocumentedOptions) {
  const auto r = ParseCommandLine({"--script", "a.vsc", "--drive", "d=/tmp", "--home", "/tmp",
                                   "--com2", "/dev/pts/3", "--lpt1", "|lp", "--xms-kb", "0",
                                   "--heap-kb", "256", "--scale", "3", "--fullscreen", "--smooth"});
  ASSERT_TRUE(r.options) << r.error;
  const ProgramOptions& o = *r.options;
  EXPECT_TRUE(o.headless);  // a script implies headless
  EXPECT_EQ(o.script, "a.vsc");
  ASSERT_EQ(o.drives.size(), 1u);
  EXPECT_EQ(o.drives[0].first, 'D');
  EXPECT_EQ(o.com[1], "/dev/pts/3");
  EXPECT_EQ(o.lpt1, "|lp");
  EXPECT_EQ(o.xmsKb, 0u);
  EXPECT_EQ(o.heapKb, 256u);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.smooth);
}

TEST(CommandLine, DefaultsWithoutOptions) {
  const auto r = ParseCommandLine({});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->xmsKb, 16384u);
  EXPECT_EQ(r.options->scale, 0);  // the window picks the largest scale that fits
  EXPECT_FALSE(r.options->smooth);
  EXPECT_FALSE(r.options->headless);
}

TEST(CommandLine, RejectsBadOptionsAndValuesWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--xms-kb"},
      {"--xms-kb", "lots"},
      {"--xms-kb", "70000"},
      {"--heap-kb", "8"},
      {"--scale", "0"},
      {"--drive", "CC"},
      {"--drive", "1=/tmp"},
      {"--drive", "E=/no/such/dir"},
      {"--home", "/no/such"},
      {"--com5", "/dev/x"},
      {"--scale", "2x"},
  };
  for (const auto& args : bad) {
    const auto r = ParseCommandLine(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty()) << args[0];
  }
}

}  // namespace
}  // namespace veltrane::app
