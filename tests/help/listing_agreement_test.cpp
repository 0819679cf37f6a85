// Topic search on each instruction of a real program finds the topic whose
// machine code and cycles are what AS11 lists for that line.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "help/help_support.h"
#include "help/topic_search.h"
#include "platform/gb2312_codec.h"
#include "support/scratch_dir.h"

namespace veltrane::help {
namespace {

using testing::BuiltHelp;
using testing::TableAfter;
using testing::Words;

constexpr const char* kProgram =
    "REGS    EQU   $1000\n"
    "        ORG   $E000\n"
    "START   LDS   #$01FF\n"
    "        LDX   #REGS\n"
    "        LDY   #REGS\n"
    "        LDAA  #$30\n"
    "        STAA  $2B,X\n"
    "        lda a $2E,y\n"
    "        LDAB  $40\n"
    "        LDAB  >$0040\n"
    "        LDD   $102E\n"
    "WAIT    BRCLR $2E,X #$80 WAIT\n"
    "        BRSET $2E,Y #$20 GOT\n"
    "GOT     BSET  $40 #$01\n"
    "        BCLR  $23,Y #$7F\n"
    "        CPD   #$1234\n"
    "        CPY   0,X\n"
    "        CPX   0,Y\n"
    "        LDX   0,Y\n"
    "        STY   $50\n"
    "        INY\n"
    "        XGDY\n"
    "        clr b\n"
    "        LSL   0,X\n"
    "        LSLD\n"
    "        IDIV\n"
    "        MUL\n"
    "        BHS   START\n"
    "        JSR   SUB\n"
    "        BRA   START\n"
    "SUB     PSHY\n"
    "        PULY\n"
    "        RTS\n"
    "        END   START\n";

struct ListedInstruction {
  std::string source;
  std::vector<std::string> bytes;
  int cycles = -1;
};

std::vector<ListedInstruction> ListedInstructions(const std::string& listing) {
  std::vector<ListedInstruction> out;
  std::istringstream in(listing);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() < 11) continue;
    const bool numbered = std::isdigit(static_cast<unsigned char>(l[0])) != 0;
    const bool continued = l.compare(0, 6, "      ") == 0 && !out.empty();
    if (!numbered && !continued) continue;
    if (numbered) {
      if (l.size() < 29 || l[23] != '[') continue;  // no instruction on the line
      ListedInstruction i;
      i.cycles = std::stoi(l.substr(24, 2));
      i.source = l.substr(29);
      out.push_back(i);
    }
    std::istringstream bytes(l.substr(11, 12));
    for (std::string b; bytes >> b;) out.back().bytes.push_back(b);
  }
  return out;
}

bool IsHexByte(const std::string& s) {
  return s.size() == 2 && std::isxdigit(static_cast<unsigned char>(s[0])) != 0 &&
         std::isxdigit(static_cast<unsigned char>(s[1])) != 0 &&
         std::islower(static_cast<unsigned char>(s[0])) == 0 &&
         std::islower(static_cast<unsigned char>(s[1])) == 0;
}

TEST(ListingAgreement, EachInstructionsTopicHasTheBytesAndCyclesAs11Lists) {
  const test_support::ScratchDir dir;
  dir.Write("PROG.ASM", kProgram);
  const std::string cmd = std::string(VELTRANE_BUILD_DIR) + "/AS11 " +
                          (dir / "PROG.ASM").string() + " -l -c > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string listing = test_support::Slurp(dir / "PROG.LST");

  const std::vector<ListedInstruction> listed = ListedInstructions(listing);
  ASSERT_EQ(listed.size(), 31u) << listing;
  for (const ListedInstruction& i : listed) {
    // The cursor on the mnemonic, past the label.
    size_t at = 0;
    if (!i.source.empty() && i.source[0] != ' ')
      while (at < i.source.size() && i.source[at] != ' ') ++at;
    while (at < i.source.size() && i.source[at] == ' ') ++at;
    const SearchResult r =
        SearchTopic(BuiltHelp(), WordAt(i.source, static_cast<int>(at) + 2), {}, "");
    ASSERT_TRUE(r.topic) << i.source;
    const auto rows = TableAfter(*r.topic, platform::Gb("寻址方式"));
    int matches = 0;
    for (size_t k = 1; k < rows.size(); ++k) {
      const std::vector<std::string> code = Words(rows[k][2]);
      if (code.size() != i.bytes.size()) continue;
      // The opcode bytes (hex) agree; the operand's letters stand for any.
      bool same = true;
      for (size_t b = 0; b < code.size(); ++b)
        if (IsHexByte(code[b]) && code[b] != i.bytes[b]) same = false;
      if (!same) continue;
      ++matches;
      EXPECT_EQ(rows[k][4], std::to_string(i.cycles)) << i.source;
    }
    EXPECT_EQ(matches, 1) << i.source << " in " << r.topic->id;
  }
}

}  // namespace
}  // namespace veltrane::help
