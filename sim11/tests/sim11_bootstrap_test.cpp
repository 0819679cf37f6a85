// SIM11 in bootstrap mode as a user runs it: a program for RAM assembled by
// AS11, sent to the boot ROM's loader after its $FF as the SCI's input,
// the echoes and then the program's own output on standard output; an S19
// for what RAM or EEPROM held before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program_run.h"
#include "sim11/s19.h"
#include "support/tool_run.h"

namespace sim11 {
namespace {

using hc11::test::RunTool;
using hc11::test::ToolResult;
using test::Program;

// Sends its message through the SCI as the loader left it (7812 baud, TE
// on), then waits with interrupts masked: nothing left to wake it ends the
// run.
constexpr char kHello[] = R"(
        ORG   $0000
START   LDX   #MSG
LOOP    LDAA  0,X
        BEQ   DONE
WAIT    LDAB  $102E
        BITB  #$80
        BEQ   WAIT
        STAA  $102F
        INX
        BRA   LOOP
DONE    WAI
MSG     FCC   "LOADED OK"
        FCB   0
)";

// The bytes of an assembled program from $0000 on.
std::string ImageOf(const Program& p) {
  S19Error e;
  const auto image = ParseS19(p.dir.Read("PROG.S19"), e);
  EXPECT_TRUE(image) << e.message;
  std::string bytes;
  if (!image) return bytes;
  for (const S19Record& r : image->data) {
    if (bytes.size() < r.address + r.bytes.size()) bytes.resize(r.address + r.bytes.size(), '\0');
    for (size_t i = 0; i < r.bytes.size(); ++i)
      bytes[r.address + i] = static_cast<char>(r.bytes[i]);
  }
  return bytes;
}

struct LoadCase {
  const char* what;
  std::string chip;
  size_t pad;  // the image sent padded to this many bytes (0: as it is)
  std::vector<std::string> options;
  bool onStdin;
};

// The E9 ends its load when the input has ended and the line stayed idle;
// the A8 takes its 256 bytes. Stdout: every byte echoed, then the message.
TEST(Sim11Bootstrap, AProgramSentToTheLoaderIsEchoedThenRuns) {
  const LoadCase cases[] = {
      {"E9, the load ended by the idle line", "e9", 0, {}, false},
      {"E9 with --cycles", "e9", 0, {"--cycles", "200000"}, true},
      {"A8, 256 bytes", "a8", 256, {}, false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(kHello);
    std::string image = ImageOf(p);
    ASSERT_GT(image.size(), 20u);
    if (c.pad) image.resize(c.pad, '\0');
    const std::string stream = "\xFF" + image;
    p.dir.Write("STREAM", stream);
    std::vector<std::string> argv = {SIM11_BINARY, "--mode", "bootstrap",
                                     "--chip",     c.chip,   "--regs"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    if (!c.onStdin) argv.insert(argv.end(), {"--sci-in", "STREAM"});
    const ToolResult r = RunTool(argv, p.dir.Path(), c.onStdin ? stream : std::string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string expected = image + "LOADED OK";
    ASSERT_GE(r.out.size(), expected.size()) << r.out;
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    // The register line: waiting in the WAI after the message, Y where the
    // loader stopped storing.
    const std::string regs = r.out.substr(expected.size());
    EXPECT_EQ(regs.rfind("PC=0015 ", 0), 0u) << regs;
    char y[16];
    std::snprintf(y, sizeof y, " Y=%04zX ", image.size());
    EXPECT_NE(regs.find(y), std::string::npos) << regs;
  }
}

struct PresetCase {
  const char* what;
  std::string source;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

// With an S19 the memory holds it before the loader runs: a $00 first
// jumps to the program in EEPROM, an $FF alone to the one in RAM.
TEST(Sim11Bootstrap, AnS19GivesWhatEepromAndRamHeldBefore) {
  const PresetCase cases[] = {
      {"EEPROM after a $00",
       "        ORG $B600\n"
       "        LDAA #'E'\n"
       "W       LDAB $102E\n"
       "        BPL W\n"
       "        STAA $102F\n"
       "        WAI\n",
       std::string(1, '\0'), 0, "E", ""},
      {"RAM after the $FF alone",
       "        ORG $0000\n"
       "        FCB $41\n",
       "\xFF", 1, "",
       "SIM11: illegal opcode $41 at $0000 and nothing loaded in its pseudo-vector $00F7\n"},
      {"an SWI with no monitor to return to",
       "        ORG $0000\n"
       "        SWI\n",
       "\xFF", 1, "",
       "SIM11: SWI at $0000 and no handler: nothing loaded in its pseudo-vector $00F4\n"},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(c.source);
    p.dir.Write("IN", c.input);
    const ToolResult r = p.Run({"--mode", "bootstrap", "--sci-in", "IN"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // Nothing loads into the boot ROM.
  Program rom("        ORG $BFFE\n        FDB $0000\n");
  const ToolResult r = rom.Run({"--mode", "bootstrap"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("address $BFFE is in the bootstrap ROM"), std::string::npos) << r.err;
}

TEST(Sim11Bootstrap, TheModeIsOnTheCommandLineAndTheFileOptionalThere) {
  const ToolResult help = RunTool({SIM11_BINARY, "--help"});
  EXPECT_NE(help.out.find("--mode expanded|single|bootstrap"), std::string::npos);
  // No file, no input: the loader waits for its first character in vain.
  const ToolResult none = RunTool({SIM11_BINARY, "--mode", "bootstrap", "--regs"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out.rfind("PC=BF42 ", 0), 0u) << none.out;
  // Elsewhere a file is still needed.
  const ToolResult missing = RunTool({SIM11_BINARY, "--mode", "single"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("SIM11: no S19 file given", 0), 0u) << missing.err;
}

TEST(Sim11Bootstrap, ARunThatEndsWhileTheLoadersBreakIsOnTheLineEnds) {
  // At 100 cycles SBK is set and the break is being sent: the run's end
  // does not wait for a break that lasts as long as SBK does (timeout ends
  // a run that hangs with status 124).
  const ToolResult r =
      RunTool({"timeout", "20", SIM11_BINARY, "--mode", "bootstrap", "--cycles", "100", "--regs"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("PC=BF", 0), 0u) << r.out;
}

}  // namespace
}  // namespace sim11
