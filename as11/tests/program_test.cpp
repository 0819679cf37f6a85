// Whole programs through the AS11 command: the bytes agree with
// m68hc11-as on the GNU-syntax twin, and the S19 file loads back with
// srec_cat to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/gnu_twin.h"

namespace as11::test {
namespace {

// Reads an S19 file back with srec_cat into a binary image from `base`.
std::optional<std::vector<uint8_t>> LoadS19(const ScratchDir& dir, const std::string& name,
                                            uint16_t base) {
  char offset[16];
  std::snprintf(offset, sizeof offset, "-0x%X", base);
  const ProgramResult r =
      RunProgram({SREC_CAT, name, "-offset", offset, "-o", "loaded.bin", "-binary"}, dir.Path());
  EXPECT_EQ(r.status, 0) << r.output;
  if (r.status != 0) return std::nullopt;
  const std::string bin = dir.Read("loaded.bin");
  return std::vector<uint8_t>(bin.begin(), bin.end());
}

struct TwinProgram {
  const char* name;
  const char* motorola;
  const char* gnu;
  uint16_t base;
};

class WholeProgram : public ::testing::TestWithParam<TwinProgram> {};

TEST_P(WholeProgram, AssemblesLikeGnuAsAndItsS19LoadsBack) {
  const TwinProgram& p = GetParam();
  ScratchDir dir;
  dir.Write("PROG.ASM", p.motorola);
  const ProgramResult as11 = RunProgram({AS11_BINARY, "PROG.ASM", "-no"}, dir.Path());
  EXPECT_EQ(as11.status, 0);
  EXPECT_EQ(as11.output, "");
  std::string log;
  const auto reference = GnuAssemble(p.gnu, p.base, &log);
  ASSERT_TRUE(reference) << log;
  const auto loaded = LoadS19(dir, "PROG.S19", p.base);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, *reference) << p.name;
  EXPECT_EQ(ImageOf(AssembleText(p.motorola), p.base), *reference) << p.name;
}

constexpr const char* kEchoMotorola =
    R"(* Serial echo for the 68HC11 SCI: says hello, then sends back
* every byte it receives.
REGS    EQU     $1000
BAUD    EQU     $2B
SCCR1   EQU     $2C
SCCR2   EQU     $2D
SCSR    EQU     $2E
SCDR    EQU     $2F
RDRF    EQU     $20
TDRE    EQU     $80

        ORG     $8000
START   LDS     #$00FF          stack at the top of page 0
        LDX     #REGS
        LDAA    #$30            9600 baud from an 8 MHz crystal
        STAA    BAUD,X
        CLR     SCCR1,X         8 data bits
        LDAA    #$0C            transmitter and receiver on
        STAA    SCCR2,X
        LDY     #BANNER
NEXT    LDAB    0,Y
        BEQ     WAIT
        BSR     PUTC
        INY
        BRA     NEXT
WAIT    BRCLR   SCSR,X,#RDRF,WAIT
        LDAB    SCDR,X
        BSR     PUTC
        BRA     WAIT
PUTC    BRCLR   SCSR,X #TDRE PUTC
        STAB    SCDR,X
        RTS
BANNER  FCC     "Echo ready"
        FCB     $0D,$0A,0
        END     START
)";

constexpr const char* kEchoGnu = R"(; Serial echo for the 68HC11 SCI
REGS = 0x1000
BAUD = 0x2b
SCCR1 = 0x2c
SCCR2 = 0x2d
SCSR = 0x2e
SCDR = 0x2f
RDRF = 0x20
TDRE = 0x80
START:  lds     #0x00ff
        ldx     #REGS
        ldaa    #0x30
        staa    BAUD,x
        clr     SCCR1,x
        ldaa    #0x0c
        staa    SCCR2,x
        ldy     #BANNER
NEXT:   ldab    0,y
        beq     WAIT
        bsr     PUTC
        iny
        bra     NEXT
WAIT:   brclr   SCSR,x #RDRF WAIT
        ldab    SCDR,x
        bsr     PUTC
        bra     WAIT
PUTC:   brclr   SCSR,x #TDRE PUTC
        stab    SCDR,x
        rts
BANNER: .ascii  "Echo ready"
        .byte   0x0d,0x0a,0
)";

// ORG $8000, labels without colons, "*" comments, FCB/FDB/FCC/RMB,
// indexed Y, BRSET and a forward branch.
constexpr const char* kTableMotorola = R"(* A table walk
PORTB   EQU     $04
        ORG     $8000
MAIN    LDY     #TABLE
LOOP    LDAA    0,Y             next entry
        BEQ     DONE            forward branch
        STAA    PORTB
        BRSET   PORTB,#$80,SKIP
        INC     COUNT
SKIP    INY
        BRA     LOOP
DONE    LDD     COUNT
        STD     2,Y
        JMP     MAIN
TABLE   FCB     1,2,$83,4,0
WORDS   FDB     TABLE,DONE,$1234
COUNT   RMB     2
NAME    FCC     /AS11/
        END     MAIN
)";

constexpr const char* kTableGnu = R"(PORTB = 0x04
MAIN:   ldy     #TABLE
LOOP:   ldaa    0,y
        beq     DONE
        staa    *PORTB
        brset   *PORTB #0x80 SKIP
        inc     COUNT
SKIP:   iny
        bra     LOOP
DONE:   ldd     COUNT
        std     2,y
        jmp     MAIN
TABLE:  .byte   1,2,0x83,4,0
WORDS:  .word   TABLE,DONE,0x1234
COUNT:  .skip   2
NAME:   .ascii  "AS11"
)";

INSTANTIATE_TEST_SUITE_P(
    Programs, WholeProgram,
    ::testing::Values(TwinProgram{"serial echo", kEchoMotorola, kEchoGnu, 0x8000},
                      TwinProgram{"table walk", kTableMotorola, kTableGnu, 0x8000}));

// Programs in the styles of course labs and small products, written for
// other Motorola-syntax assemblers, in as11/tests/programs: includes with
// DOS paths in another case, register names in mixed case, FCC with
// several delimiters, IF/ELSE, REPEAT. Each is assembled where it lies
// (a copy of the tree, so that "..\COMMON" is found) and compared with
// its twin in twins/.
struct LabProgram {
  const char* directory;  // under programs/
  const char* source;
  const char* twin;  // under programs/twins/
  uint16_t base;
  std::vector<std::string> options;
  const char* output;  // AS11's standard output
  const char* endRecord;
};

class LabPrograms : public ::testing::TestWithParam<LabProgram> {};

// Where two images first differ, as "$ADDR: xx here, yy there"; empty
// when they are the same.
std::string FirstDifference(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& gnu,
                            uint16_t base) {
  for (size_t i = 0; i < std::max(ours.size(), gnu.size()); ++i) {
    const int a = i < ours.size() ? ours[i] : -1, b = i < gnu.size() ? gnu[i] : -1;
    if (a == b) continue;
    char s[64];
    std::snprintf(s, sizeof s, "$%04zX: AS11 %d, m68hc11-as %d", base + i, a, b);
    return s;
  }
  return "";
}

TEST_P(LabPrograms, AssembleLikeGnuAsOnTheirTwins) {
  const LabProgram& p = GetParam();
  namespace fs = std::filesystem;
  ScratchDir tree;
  fs::copy(AS11_TEST_PROGRAMS, tree.Path(), fs::copy_options::recursive);
  const fs::path dir = tree.Path() / p.directory;
  std::vector<std::string> argv = {AS11_BINARY, p.source};
  argv.insert(argv.end(), p.options.begin(), p.options.end());
  const ProgramResult as11 = RunProgram(argv, dir);
  EXPECT_EQ(as11.status, 0) << p.source;
  EXPECT_EQ(as11.output, p.output) << p.source;

  std::string log;
  const auto reference =
      GnuAssemble(ReadWholeFile(fs::path(AS11_TEST_PROGRAMS) / "twins" / p.twin), p.base, &log);
  ASSERT_TRUE(reference) << log;
  const std::string s19 = fs::path(p.source).stem().string() +
                          (fs::path(p.source).extension() == ".asm" ? ".s19" : ".S19");
  const auto loaded = LoadS19(tree, (fs::path(p.directory) / s19).string(), p.base);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(FirstDifference(*loaded, *reference, p.base), "") << p.source;
  const std::string records = ReadWholeFile(dir / s19);
  EXPECT_EQ(records.substr(records.rfind("S9")), p.endRecord) << p.source;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabPrograms,
    ::testing::Values(
        LabProgram{"lab1",
                   "HELLO.ASM",
                   "hello.s",
                   0x2000,
                   {},
                   "HELLO.ASM:26: warning: symbol 'portb' taken as 'PORTB', which differs only "
                   "in case\n"
                   "HELLO.ASM:37: warning: symbol 'PortB' taken as 'PORTB', which differs only "
                   "in case\n"
                   "HELLO.ASM:56: warning: END takes 'start' for a comment: it is neither a "
                   "symbol nor a number\n"
                   "HELLO.ASM: 0 errors, 3 warnings\n",
                   "S9030000FC\r\n"},
        LabProgram{"lab5",
                   "toc2.asm",
                   "toc2.s",
                   0x2000,
                   {},
                   "toc2.asm:13: warning: '#' ignored: EQU takes a value, not an immediate "
                   "operand\n"
                   "toc2.asm:30: warning: symbol 'Ticks' taken as 'ticks', which differs only in "
                   "case\n"
                   "toc2.asm:31: warning: symbol 'Secs' taken as 'secs', which differs only in "
                   "case\n"
                   "toc2.asm:83: warning: '#' ignored: FDB takes a value, not an immediate "
                   "operand\n"
                   "toc2.asm: 0 errors, 4 warnings\n",
                   "S9032000DC\r\n"},
        LabProgram{"thermo", "THERMO.ASM", "thermo.s", 0xE000, {}, "", "S903E0001C\r\n"},
        // Without a forward reference into page 0, -d changes nothing.
        LabProgram{"thermo", "THERMO.ASM", "thermo.s", 0xE000, {"-d"}, "", "S903E0001C\r\n"},
        LabProgram{"keypad", "KEYPAD.ASM", "keypad.s", 0xF800, {"-d"}, "", "S903F80004\r\n"}),
    [](const auto& info) {
      std::string name = info.param.directory;
      for (const std::string& o : info.param.options) name += "_" + o.substr(1);
      return name;
    });

}  // namespace
}  // namespace as11::test
