// The AS11 command as a user and the IDE run it: exit statuses, output
// files beside the source, diagnostics on standard output and nothing at
// all for a clean source.
#include "command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/gnu_twin.h"

namespace as11::test {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, ACleanSourcePrintsNothingAndWritesTheS19BesideIt) {
  ScratchDir dir;
  const fs::path src = dir.Write("SUB/PROG.ASM", " ORG $8000\nGO LDAA #1\n END GO\n");
  const ProgramResult r = As11(dir, {src.string(), "-no"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.Read("SUB/PROG.S19"), "S10580008601F3\r\nS90380007C\r\n");
  EXPECT_FALSE(fs::exists(dir.Path() / "SUB/PROG.LST"));
}

TEST(CommandLine, ErrorsGoToStandardOutputWithASummaryAndStatusOne) {
  ScratchDir dir;
  dir.Write("BAD.ASM", " NOP\n LDAA #NOWHERE\n BRA\n");
  dir.Write("BAD.S19", "S1 from an older build\r\n");
  const ProgramResult r = As11(dir, {"BAD.ASM", "-no"});
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_EQ(r.output,
            "BAD.ASM:2: error: undefined symbol 'NOWHERE'\n"
            "BAD.ASM:3: error: missing operand\n"
            "BAD.ASM: 2 errors, 0 warnings\n");
  // The stale S19 is gone: a loader must not take it for this source.
  EXPECT_FALSE(fs::exists(dir.Path() / "BAD.S19"));
}

TEST(CommandLine, WarningsAloneLeaveStatusZero) {
  ScratchDir dir;
  dir.Write("W.ASM", " OPT xyz\n NOP\n");
  const ProgramResult r = As11(dir, {"W.ASM"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.output, "W.ASM:1: warning: unknown OPT option 'xyz'\nW.ASM: 0 errors, 1 warning\n");
  EXPECT_TRUE(fs::exists(dir.Path() / "W.S19"));
}

TEST(CommandLine, CodeOverCodeIsAWarningAndTheS19KeepsTheLaterBytes) {
  ScratchDir dir;
  dir.Write("O.ASM", " ORG $8000\n LDAA #1\n ORG $8001\n FCB 2\n");
  const ProgramResult r = As11(dir, {"O.ASM", "-l"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.output,
            "O.ASM:4: warning: overwrites the byte at $8001 assembled at O.ASM:2\n"
            "O.ASM: 0 errors, 1 warning\n");
  // Records in source order: a loader ends with the later byte.
  EXPECT_EQ(dir.Read("O.S19"), "S10580008601F3\r\nS10480010278\r\nS9030000FC\r\n");
  const std::string lst = dir.Read("O.LST");
  EXPECT_NE(
      lst.find("00004 8001 02            FCB 2\r\n"
               "***** O.ASM:4: warning: overwrites the byte at $8001 assembled at O.ASM:2\r\n"),
      std::string::npos)
      << lst;
  EXPECT_NE(lst.find("0 error(s), 1 warning(s)"), std::string::npos) << lst;
}

TEST(CommandLine, AnS19ThatCannotBeWrittenIsAnError) {
  ScratchDir dir;
  dir.Write("RO.ASM", " NOP\n");
  fs::create_directory(dir.Path() / "RO.S19");
  const ProgramResult r = As11(dir, {"RO.ASM"});
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_EQ(r.output,
            "RO.S19: error: cannot write the S-record file: Is a directory\n"
            "RO.ASM: 1 error, 0 warnings\n");
}

TEST(CommandLine, AMissingSourceIsAnError) {
  ScratchDir dir;
  const ProgramResult r = As11(dir, {"NONE.ASM"});
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_EQ(r.output,
            "NONE.ASM: error: cannot open source file: No such file or directory\n"
            "NONE.ASM: 1 error, 0 warnings\n");
}

TEST(CommandLine, BadUsageGivesStatusTwoAndTheUsage) {
  ScratchDir dir;
  dir.Write("A.ASM", " NOP\n");
  const std::vector<std::vector<std::string>> cases = {
      {}, {"A.ASM", "-x"}, {"A.ASM", "B.ASM"}, {"-l"}};
  for (const auto& args : cases) {
    const ProgramResult r = As11(dir, args);
    EXPECT_EQ(r.status, kExitUsage) << testing::PrintToString(args);
    EXPECT_NE(r.output.find("Usage: AS11 FILE.ASM"), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "A.S19"));
  const ProgramResult help = As11(dir, {"--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_EQ(help.output.rfind("Usage: AS11 FILE.ASM [-l] [-no] [-s] [-c] [-d] [-m MAPFILE]\n", 0), 0u);
}

TEST(CommandLine, ListingWithCyclesAndSymbolTable) {
  ScratchDir dir;
  dir.Write("L.ASM",
            " NAM Demo\n ORG $8000\nSTART LDX #$1000\n BSET 4,X $80 set bit 7\n"
            " FCC /ABCDEF/\n BAD\n END START\n");
  const ProgramResult r = As11(dir, {"L.ASM", "-l", "-c", "-s"});
  EXPECT_EQ(r.status, kExitErrors);
  const std::string lst = dir.Read("L.LST");
  EXPECT_NE(lst.find("Demo"), std::string::npos) << lst;
  EXPECT_NE(lst.find("00003 8000 CE 10 00    [ 3]  START LDX #$1000\r\n"), std::string::npos)
      << lst;
  EXPECT_NE(lst.find("00004 8003 1C 04 80    [ 7]   BSET 4,X $80 set bit 7\r\n"), std::string::npos)
      << lst;
  // Bytes past the fourth continue on the next row.
  EXPECT_NE(lst.find("00005 8006 41 42 43 44        FCC /ABCDEF/\r\n      800A 45 46\r\n"),
            std::string::npos)
      << lst;
  EXPECT_NE(lst.find("***** L.ASM:6: error: unknown instruction 'BAD'\r\n"), std::string::npos)
      << lst;
  EXPECT_NE(lst.find("START               8000\r\n"), std::string::npos) << lst;
  // -no after -l: no listing.
  fs::remove(dir.Path() / "L.LST");
  As11(dir, {"L.ASM", "-l", "-no"});
  EXPECT_FALSE(fs::exists(dir.Path() / "L.LST"));
}

TEST(CommandLine, OutputNamesFollowTheSourcesCase) {
  EXPECT_EQ(OutputName("/a/b/PROG.ASM", ".S19"), "/a/b/PROG.S19");
  EXPECT_EQ(OutputName("/a/b/prog.asm", ".S19"), "/a/b/prog.s19");
  EXPECT_EQ(OutputName("Prog.Asm", ".LST"), "Prog.LST");
  EXPECT_EQ(OutputName("noext", ".S19"), "noext.s19");
  EXPECT_EQ(OutputName("dir.d/NOEXT", ".S19"), "dir.d/NOEXT.S19");
}

TEST(CommandLine, SourceFromDosWithCrLfAndCtrlZ) {
  ScratchDir dir;
  dir.Write("DOS.ASM", "* \xD6\xD0\xCE\xC4 comment\r\n ORG 0\r\n FCC '\xB0\xA1'\r\n END\r\n\x1a");
  const ProgramResult r = As11(dir, {"DOS.ASM"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.Read("DOS.S19"), "S1050000B0A1A9\r\nS9030000FC\r\n");
}

}  // namespace
}  // namespace as11::test
