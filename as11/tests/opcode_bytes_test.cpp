// Every mnemonic in every addressing mode, assembled by AS11 from Motorola
// syntax and by m68hc11-as from the GNU-syntax twin of the same line: the
// bytes must be the same.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <utility>

#include "hc11/instruction_set.h"
#include "support/gnu_twin.h"

namespace as11::test {
namespace {

std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = from; i < from + n && i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, "%02X ", bytes[i]);
    s += b;
  }
  return s;
}

// Assembles the lines both ways and compares them line by line, at the
// addresses AS11's listing gives.
void ExpectSameBytesAsGnu(const std::vector<TwinLines>& lines) {
  std::string motorola = "\tORG $0000\n", gnu;
  for (const TwinLines& t : lines) {
    motorola += t.motorola + "\n";
    gnu += t.gnu + "\n";
  }
  AssemblyOptions listing;
  listing.listing = true;
  const Assembly a = AssembleText(motorola, listing);
  for (const Diagnostic& d : a.diagnostics) ADD_FAILURE() << FormatDiagnostic(d);
  std::string log;
  const auto reference = GnuAssemble(gnu, 0, &log);
  ASSERT_TRUE(reference) << log;
  const std::vector<uint8_t> ours = ImageOf(a, 0);
  ASSERT_EQ(a.listing.size(), lines.size() + 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    const ListedLine& l = a.listing[i + 1];
    ASSERT_TRUE(l.address);
    const size_t at = *l.address;
    const size_t n = l.bytes.size();
    EXPECT_EQ(Hex(ours, at, n), Hex(*reference, at, n))
        << lines[i].motorola << "  /  " << lines[i].gnu;
    EXPECT_GT(n, 0u) << lines[i].motorola;
  }
  EXPECT_EQ(ours.size(), reference->size());
}

TEST(OpcodeBytes, EveryMnemonicAndModeMatchesGnuAs) {
  std::vector<TwinLines> lines;
  int n = 0;
  for (const InstructionCase& c : InstructionCases()) lines.push_back(Twin(c, n++));
  ExpectSameBytesAsGnu(lines);
}

// The test's list and the instruction table name the same forms: no form
// the assembler takes goes untested.
TEST(OpcodeBytes, TheCasesCoverTheWholeInstructionTable) {
  std::set<std::pair<std::string, Mode>> cases;
  for (const InstructionCase& c : InstructionCases()) cases.insert({c.mnemonic, c.mode});
  for (const hc11::Form& f : hc11::AllForms())
    EXPECT_TRUE(cases.count({std::string(f.mnemonic), f.mode}))
        << f.mnemonic << " mode " << static_cast<int>(f.mode);
  std::set<uint16_t> codes;
  for (const hc11::Form& f : hc11::AllForms())
    EXPECT_TRUE(codes.insert(f.Code()).second) << f.mnemonic << " repeats an opcode";
}

// Every spelling AS11 takes besides the canonical mnemonics, with the
// mnemonic it stands for: the manual's own and other assemblers'. Each
// assembles every form of its mnemonic to the same bytes, and the
// instruction table has these and no others (another would turn a word
// that is an error today into an instruction).
TEST(OpcodeBytes, EachAlternativeSpellingGivesItsMnemonicsBytesInEveryForm) {
  const std::set<std::pair<std::string, std::string>> spellings = {
      {"LSLA", "ASLA"}, {"LSLB", "ASLB"}, {"LSL", "ASL"},  {"LSLD", "ASLD"}, {"BHS", "BCC"},
      {"BLO", "BCS"},   {"CMPD", "CPD"},  {"LDAD", "LDD"}, {"STAD", "STD"},  {"LDA", "LDAA"},
      {"STA", "STAA"},  {"ADD", "ADDA"},  {"SUB", "SUBA"}, {"CMP", "CMPA"},  {"AND", "ANDA"},
      {"ORA", "ORAA"},  {"EOR", "EORA"},  {"BIT", "BITA"}, {"ADC", "ADCA"},  {"SBC", "SBCA"},
  };
  std::set<std::pair<std::string, std::string>> listed;
  for (const hc11::Alias& a : hc11::AllAliases())
    listed.insert({std::string(a.spelling), std::string(a.canonical)});
  EXPECT_EQ(listed, spellings);

  int n = 0;
  for (const auto& [spelling, canonical] : spellings) {
    int forms = 0;
    for (const InstructionCase& c : InstructionCases()) {
      if (c.mnemonic != canonical) continue;
      ++forms;
      // The same line with the other spelling, in capitals and in small
      // letters.
      const std::string line = Twin(c, n++).motorola;
      const size_t at = line.find(canonical);
      ASSERT_NE(at, std::string::npos) << line;
      const Assembly want = AssembleText(line + "\n");
      EXPECT_EQ(want.errors, 0) << line;
      const std::vector<uint8_t> bytes = ImageOf(want, 0);
      EXPECT_FALSE(bytes.empty()) << line;
      std::string lower = spelling;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (const std::string& name : {spelling, lower}) {
        const std::string other = line.substr(0, at) + name + line.substr(at + canonical.size());
        const Assembly got = AssembleText(other + "\n");
        EXPECT_EQ(got.errors, 0) << other;
        EXPECT_EQ(Hex(ImageOf(got, 0), 0, 8), Hex(bytes, 0, 8)) << other << "  /  " << line;
      }
    }
    EXPECT_GT(forms, 0) << spelling;
  }
}

// The other ways of writing the same instruction: the accumulator apart
// from the mnemonic, lower case, "<" and ">", the bit instructions with
// blanks and without "#", the spellings of other assemblers.
TEST(OpcodeBytes, AlternativeSpellingsMatchGnuAs) {
  const std::vector<TwinLines> lines = {
      {"\tLDA A #$12", "\tldaa #0x12"},
      {"\tLDA B $34", "\tldab *0x34"},
      {"\tSTA A 3,X", "\tstaa 3,x"},
      {"\tSTA B $1234", "\tstab 0x1234"},
      {"\tORA A #1", "\toraa #1"},
      {"\tCLR A", "\tclra"},
      {"\tASL B", "\taslb"},
      {"\tLSL A", "\tlsla"},
      {"\tPSH A", "\tpsha"},
      {"\tPUL B", "\tpulb"},
      {"\tldaa #$12", "\tldaa #0x12"},
      {"\tLdAb ,Y", "\tldab 0,y"},
      {"\tLDAA <$12", "\tldaa *0x12"},
      {"\tLDAA >$12", "\tldaa 0x0012"},
      {"\tLDX $00FF", "\tldx *0xff"},
      {"\tLDX $0100", "\tldx 0x0100"},
      {"\tJSR $20", "\tjsr *0x20"},
      {"\tJMP $20", "\tjmp 0x0020"},
      {"\tBSET $10,#$80", "\tbset *0x10 #0x80"},
      {"\tBSET 4,X $80", "\tbset 4,x #0x80"},
      {"\tBCLR 4,Y,#$80", "\tbclr 4,y #0x80"},
      {"\tBCLR $10 $01", "\tbclr *0x10 #0x01"},
      {"W1\tBRCLR $2E,#$20,W1", "W1:\tbrclr *0x2e #0x20 W1"},
      {"W2\tBRSET 0,Y #1 W2", "W2:\tbrset 0,y #1 W2"},
      {"W3\tBRSET ,X $40,W3", "W3:\tbrset 0,x #0x40 W3"},
      {"W4:\tBHS W4", "W4:\tbhs W4"},
      // Other assemblers' spellings.
      {"\tCMPD #$1234", "\tcpd #0x1234"},
      {"\tCMPD 3,Y", "\tcpd 3,y"},
      {"\tLDAD #1", "\tldd #1"},
      {"\tSTAD $40", "\tstd *0x40"},
      {"\tLDA #1", "\tldaa #1"},
      {"\tSTA $1000", "\tstaa 0x1000"},
      {"\tADD 2,X", "\tadda 2,x"},
      {"\tSUB #3", "\tsuba #3"},
      {"\tCMP $10", "\tcmpa *0x10"},
      {"\tAND #5", "\tanda #5"},
      {"\tORA #6", "\toraa #6"},
      {"\tEOR #7", "\teora #7"},
      {"\tBIT #8", "\tbita #8"},
      {"\tADC #9", "\tadca #9"},
      {"\tSBC 1,Y", "\tsbca 1,y"},
      {"W5:\tBLO W5", "W5:\tblo W5"},
      {"\tJMP ,X", "\tjmp 0,x"},
      {"\tJSR , Y", "\tjsr 0,y"},
      // Blanks after the commas, and other assemblers' numbers.
      {"\tLDAB 0, X", "\tldab 0,x"},
      {"\tSTAA 5,\tY", "\tstaa 5,y"},
      {"\tBSET 4, X, #$80", "\tbset 4,x #0x80"},
      {"W6\tBRCLR $2E, #$20, W6", "W6:\tbrclr *0x2e #0x20 W6"},
      {"W7\tBRSET 1, Y, $40, W7", "W7:\tbrset 1,y #0x40 W7"},
      {"\tLDAA #&20", "\tldaa #20"},
      {"\tLDX #0FFFFh", "\tldx #0xffff"},
      {"\tLDAB 0x20", "\tldab *0x20"},
      {"\tORAA #10000001b", "\toraa #0x81"},
  };
  ExpectSameBytesAsGnu(lines);
}

}  // namespace
}  // namespace as11::test
