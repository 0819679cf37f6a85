// Forward references into page 0: extended by default, as the first pass
// had to size them, with a note in the listing; direct with -d or OPT D,
// which add passes until the choices settle, the phase error check still
// guarding the addresses.
#include <gtest/gtest.h>

#include "command_line.h"
#include "support/assembly_text.h"
#include "support/gnu_twin.h"

namespace as11::test {
namespace {

struct ForwardCase {
  const char* name;
  const char* source;
  const char* extended;  // the image from 0 by default
  const char* direct;    // with -d
};

class ForwardReferences : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardReferences, AreExtendedByDefaultAndDirectWithD) {
  const ForwardCase& c = GetParam();
  const Assembly plain = AssembleText(c.source);
  EXPECT_EQ(Diagnostics(plain), "") << c.name;
  EXPECT_EQ(Hex(ImageOf(plain, 0)), c.extended) << c.name;
  AssemblyOptions d;
  d.directForward = true;
  const Assembly direct = AssembleText(c.source, d);
  EXPECT_EQ(Diagnostics(direct), "") << c.name;
  EXPECT_EQ(Hex(ImageOf(direct, 0)), c.direct) << c.name;
  // OPT D in the source does what -d does.
  const Assembly opt = AssembleText(std::string(" OPT D\n") + c.source);
  EXPECT_EQ(Hex(ImageOf(opt, 0)), c.direct) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForwardReferences,
    ::testing::Values(
        ForwardCase{"an EQU below", " LDAA P\nP EQU $20\n", "B6 00 20", "96 20"},
        ForwardCase{"backward is direct anyway", "P EQU $20\n LDAA P\n", "96 20", "96 20"},
        ForwardCase{"past page 0 stays extended", " LDAA P\nP EQU $120\n", "B6 01 20", "B6 01 20"},
        ForwardCase{"forced either way", " LDAA >P\n LDAB <Q\nP EQU $20\nQ EQU $21\n",
                    "B6 00 20 D6 21", "B6 00 20 D6 21"},
        ForwardCase{"no direct form", " JMP P\n CLR P\nP EQU $20\n", "7E 00 20 7F 00 20",
                    "7E 00 20 7F 00 20"},
        ForwardCase{"variables after the code",
                    " ORG 0\nSTART LDX #0\n STX COUNT\n INC FLAG\n LDD COUNT\n BRA START\n"
                    "COUNT RMB 2\nFLAG RMB 1\n",
                    "CE 00 00 FF 00 0E 7C 00 10 FC 00 0E 20 F2",
                    "CE 00 00 DF 0C 7C 00 0E DC 0C 20 F4"}));

TEST(ForwardReferences, LabelsThatMoveSettleInPageZero) {
  const char* source =
      " ORG $F0\n LDAA L1\n LDAA L4\nL1 NOP\n NOP\n NOP\n NOP\n NOP\n NOP\n NOP\n NOP\n NOP\n"
      " NOP\nL4 NOP\n";
  // By default L4 lies at $100, past page 0, and both loads are extended
  // ...
  const Assembly plain = AssembleText(source);
  EXPECT_EQ(Hex(ImageOf(plain, 0xF0)), "B6 00 F6 B6 01 00 01 01 01 01 01 01 01 01 01 01 01");
  // ... with -d the first load shrinks, L4 comes to $FF, and the second
  // shrinks as well in a later pass.
  AssemblyOptions d;
  d.directForward = true;
  const Assembly direct = AssembleText(source, d);
  EXPECT_EQ(Diagnostics(direct), "");
  EXPECT_EQ(Hex(ImageOf(direct, 0xF0)), "96 F4 96 FE 01 01 01 01 01 01 01 01 01 01 01");
}

TEST(ForwardReferences, ThePhaseErrorCheckStaysWithD) {
  // X1 is not known when ORG needs it in the second pass either: the
  // label after it moves in the last pass.
  AssemblyOptions d;
  d.directForward = true;
  const Assembly a = AssembleText(" ORG X1\nL NOP\nX1 EQU Y1\nY1 EQU $8000\n", d);
  EXPECT_EQ(Diagnostics(a),
            "TEST.ASM:2: error: phase error: 'L' was $0000 in pass 2 and $8000 in pass 3\n");
}

TEST(ForwardReferences, TheListingSaysWhichAreExtended) {
  AssemblyOptions listing;
  listing.listing = true;
  const Assembly a = AssembleText(" LDAA P\n LDAA P+$100\nP EQU $20\n", listing);
  ASSERT_EQ(a.listing.size(), 3u);
  EXPECT_EQ(a.listing[0].messages,
            std::vector<std::string>{"note: $20 is a forward reference, assembled extended (-d "
                                     "or OPT D assembles it direct)"});
  EXPECT_TRUE(a.listing[1].messages.empty());
  EXPECT_EQ(a.diagnostics.size(), 0u);
  listing.directForward = true;
  const Assembly d = AssembleText(" LDAA P\nP EQU $20\n", listing);
  EXPECT_TRUE(d.listing[0].messages.empty());
}

TEST(ForwardReferences, TheCommandTakesD) {
  ScratchDir dir;
  dir.Write("F.ASM", " ORG $8000\n LDAA P\nP EQU $20\n");
  ProgramResult r = RunProgram({AS11_BINARY, "F.ASM", "-l"}, dir.Path());
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.Read("F.S19"), "S1068000B60020A3\r\nS9030000FC\r\n");
  EXPECT_NE(dir.Read("F.LST").find("00002 8000 B6 00 20      LDAA P\r\n"
                                   "***** note: $20 is a forward reference, assembled extended "
                                   "(-d or OPT D assembles it direct)\r\n"),
            std::string::npos)
      << dir.Read("F.LST");
  r = RunProgram({AS11_BINARY, "F.ASM", "-d"}, dir.Path());
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.Read("F.S19"), "S10580009620C4\r\nS9030000FC\r\n");
}

}  // namespace
}  // namespace as11::test
