// The S19 and the listing when a write fails: AS11 runs under a file-size
// limit, so that a write really fails part way (EFBIG) as on a full disk.
// Nothing cut is left behind: no S19 at all (as with an error in the
// source), no older S19 or listing that could be taken for this assembly,
// no temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "command_line.h"
#include "support/gnu_twin.h"

namespace as11::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.Path()))
    names.insert(e.path().filename().string());
  return names;
}

// Many data bytes from few lines: a large S19 and, as the data lines are
// not listed, a small listing.
std::string BigData() {
  std::string s = " ORG $1000\n OPT NOL\n";
  for (int i = 0; i < 40; ++i) s += " FILL " + std::to_string(i) + ",200\n";
  return s + " OPT L\n NOP\n";
}

// Many commented lines with one byte each: a small S19 and a large listing.
std::string LongListing() {
  std::string s = " ORG $1000\n";
  for (int i = 0; i < 400; ++i)
    s += " NOP ; line " + std::to_string(i) + " with a comment long enough to fill the listing\n";
  return s;
}

constexpr uint64_t kLimit = 8192;
constexpr const char* kOldListing = "listing of an older build\r\n";

struct FailedWriteCase {
  const char* name;
  std::string (*source)();
  std::vector<std::string> args;
  const char* failing;  // the file larger than the limit
  const char* expected;
  std::set<std::string> left;  // the directory afterwards
};

class FailedWrite : public ::testing::TestWithParam<FailedWriteCase> {};

TEST_P(FailedWrite, LeavesNoS19NoStaleFilesAndNoTemporaryFiles) {
  const FailedWriteCase& c = GetParam();
  std::vector<std::string> argv = {AS11_BINARY, "P.ASM"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());

  // Without the limit the assembly is clean, and the failing file is
  // larger than the limit while the other one fits.
  ScratchDir free;
  free.Write("P.ASM", c.source());
  const ProgramResult clean = RunProgram(argv, free.Path());
  ASSERT_EQ(clean.status, kExitOk) << clean.output;
  ASSERT_EQ(clean.output, "");
  for (const char* name : {"P.S19", "P.LST"}) {
    if (!fs::exists(free.Path() / name)) continue;
    if (name == std::string(c.failing))
      ASSERT_GT(fs::file_size(free.Path() / name), kLimit) << name;
    else
      ASSERT_LT(fs::file_size(free.Path() / name), kLimit) << name;
  }

  ScratchDir dir;
  dir.Write("P.ASM", c.source());
  dir.Write("P.S19", "S1 from an older build\r\n");
  dir.Write("P.LST", kOldListing);
  const ProgramResult r = RunProgram(argv, dir.Path(), {.fileSize = kLimit});
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_EQ(r.output, c.expected);
  EXPECT_EQ(Names(dir), c.left);
  // A listing that is left is this assembly's, whole, or with -no the
  // older one untouched.
  if (c.left.count("P.LST")) {
    EXPECT_EQ(dir.Read("P.LST"),
              fs::exists(free.Path() / "P.LST") ? free.Read("P.LST") : kOldListing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedWrite,
    ::testing::Values(
        FailedWriteCase{"S19",
                        BigData,
                        {},
                        "P.S19",
                        "P.S19: error: cannot write the S-record file: File too large\n"
                        "P.ASM: 1 error, 0 warnings\n",
                        // -no: the older listing is not this assembly's
                        // business.
                        {"P.ASM", "P.LST"}},
        FailedWriteCase{"S19WithListing",
                        BigData,
                        {"-l"},
                        "P.S19",
                        "P.S19: error: cannot write the S-record file: File too large\n"
                        "P.ASM: 1 error, 0 warnings\n",
                        {"P.ASM", "P.LST"}},
        FailedWriteCase{"ListingWithS19",
                        LongListing,
                        {"-l"},
                        "P.LST",
                        "P.LST: error: cannot write the listing: File too large\n"
                        "P.ASM: 1 error, 0 warnings\n",
                        {"P.ASM"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailedWrite, FilesThatFitAreWrittenWholeUnderTheLimit) {
  ScratchDir dir;
  dir.Write("P.ASM", " ORG $8000\nGO LDAA #1\n END GO\n");
  dir.Write("P.S19", "S1 from an older build\r\n");
  const ProgramResult r =
      RunProgram({AS11_BINARY, "P.ASM", "-l"}, dir.Path(), {.fileSize = kLimit});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.Read("P.S19"), "S10580008601F3\r\nS90380007C\r\n");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"P.ASM", "P.LST", "P.S19"}));
}

}  // namespace
}  // namespace as11::test
