// The line map AS11 writes with -m: which file and line placed every byte
// range (an INCLUDE's lines as its own file's, a REPEAT's line once for its
// run of bytes), the symbols, and no map from a faulty source.
#include <gtest/gtest.h>

#include <filesystem>

#include "command_line.h"
#include "line_map_writer.h"
#include "support/gnu_twin.h"

namespace as11::test {
namespace {

namespace fs = std::filesystem;

TEST(LineMap, NamesTheFileAndLineOfEveryByteRangeIncludedFilesToo) {
  ScratchDir dir;
  dir.Write("SUB/IO.INC",
            "* the output routine\n"
            "PUT     STAA    $102F\n"
            "        RTS\n");
  const fs::path src = dir.Write("PROG.ASM",
                                 "REGS    EQU     $1000\n"
                                 "        ORG     $E000\n"
                                 "START   LDAA    #'A'\n"
                                 "        JSR     PUT\n"
                                 "        REPEAT  3\n"
                                 "        NOP\n"
                                 "        ENDR\n"
                                 "        BRA     START\n"
                                 "        INCLUDE \"sub\\io.inc\"\n"
                                 "        FCB     1,2\n"
                                 "        ORG     $FFFE\n"
                                 "        FDB     START\n");
  const ProgramResult r = As11(dir, {"PROG.ASM", "-m", "PROG.MAP"});
  ASSERT_EQ(r.status, kExitOk) << r.output;
  const std::string prog = fs::absolute(src).lexically_normal().string();
  const std::string inc = (dir.Path() / "SUB" / "IO.INC").lexically_normal().string();
  EXPECT_EQ(dir.Read("PROG.MAP"),
            "AS11 line map\r\n"
            "FILE 1 " + prog + "\r\n"
            "FILE 2 " + inc + "\r\n"
            "E000-E001 1 3\r\n"
            "E002-E004 1 4\r\n"
            "E005-E007 1 6\r\n"
            "E008-E009 1 8\r\n"
            "E00A-E00C 2 2\r\n"
            "E00D-E00D 2 3\r\n"
            "E00E-E00F 1 10\r\n"
            "FFFE-FFFF 1 12\r\n"
            "LABEL E00A PUT\r\n"
            "EQU 1000 REGS\r\n"
            "LABEL E000 START\r\n");
}

TEST(LineMap, AFaultySourceLeavesNoMapNotEvenAnOlderOne) {
  ScratchDir dir;
  dir.Write("BAD.ASM", " ORG $E000\n LDAA #NOWHERE\n");
  dir.Write("BAD.MAP", "AS11 line map\r\nE000-E001 1 2\r\n");
  const ProgramResult r = As11(dir, {"BAD.ASM", "-m", "BAD.MAP"});
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_FALSE(fs::exists(dir.Path() / "BAD.MAP"));
  EXPECT_FALSE(fs::exists(dir.Path() / "BAD.S19"));
}

TEST(LineMap, AMapThatCannotBeWrittenIsAnErrorAndCostsTheS19) {
  ScratchDir dir;
  dir.Write("P.ASM", " ORG $E000\n NOP\n");
  fs::create_directory(dir.Path() / "P.MAP");
  const ProgramResult r = As11(dir, {"P.ASM", "-m", "P.MAP"});
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_NE(r.output.find("P.MAP: error: cannot write the line map"), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir.Path() / "P.S19"));
  EXPECT_TRUE(fs::is_directory(dir.Path() / "P.MAP"));
}

TEST(LineMap, WithoutAFileNameIsBadUsageAndTheHelpNamesTheOption) {
  ScratchDir dir;
  dir.Write("P.ASM", " NOP\n");
  const ProgramResult r = As11(dir, {"P.ASM", "-m"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_NE(r.output.find("-m wants the name of the line map file"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.Path() / "P.S19"));
  const ProgramResult help = As11(dir, {"--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_NE(help.output.find("-m MAPFILE"), std::string::npos) << help.output;
}

// Bytes placed over others keep both lines in the map, in source order:
// the later range is the one a reader takes for the address.
TEST(LineMap, CodePlacedOverCodeListsBothRangesInSourceOrder) {
  Assembly a = AssembleText(" ORG $8000\n LDAA #1\n ORG $8001\n FCB 2\n");
  ASSERT_EQ(a.errors, 0);
  const std::string map = LineMap(a);
  EXPECT_NE(map.find("8000-8001 1 2\r\n8001-8001 1 4\r\n"), std::string::npos) << map;
}

}  // namespace
}  // namespace as11::test
