// What the built help file holds: a topic for every instruction of the
// instruction table in every mode, with its machine code, length, cycles
// and condition codes; a topic for every on-chip register of the register
// data and for every directive; and links that all lead somewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "hc11/instruction_set.h"
#include "help/help_support.h"
#include "platform/gb2312_codec.h"
#include "screen/strings.h"
#include "support/scratch_dir.h"

namespace veltrane::help {
namespace {

using platform::Gb;
using test_support::ScratchDir;
using test_support::Slurp;
using testing::BuiltHelp;
using testing::Lower;
using testing::TableAfter;
using testing::Text;
using testing::TopicText;
using testing::Words;

std::string Hex2(unsigned v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", v);
  return b;
}

TEST(HelpContent, TheFileReads) {
  ASSERT_TRUE(BuiltHelp().Ok());
  EXPECT_GT(BuiltHelp().Topics().size(), 200u);
}

TEST(HelpContent, EveryFormOfTheInstructionTableIsInItsTopic) {
  const HelpFile& help = BuiltHelp();
  ASSERT_TRUE(help.Ok());
  std::map<std::string, int> formsOf;
  for (const hc11::Form& f : hc11::AllForms()) ++formsOf[std::string(f.mnemonic)];
  for (const hc11::Form& f : hc11::AllForms()) {
    const std::string name(f.mnemonic);
    const Topic* t = help.Find("ins-" + Lower(name));
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(help.FindKey(name), t) << name;
    const auto rows = TableAfter(*t, Gb("寻址方式"));
    ASSERT_EQ(rows.size(), static_cast<size_t>(formsOf[name]) + 1) << name;  // and the header
    // The row whose machine code starts with this form's prefix and opcode.
    const std::string code = (f.prefix ? Hex2(f.prefix) + " " : "") + Hex2(f.opcode);
    int found = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
      if (rows[r][2].rfind(code + " ", 0) != 0 && rows[r][2] != code) continue;
      ++found;
      EXPECT_EQ(Words(rows[r][2]).size(), f.length) << name << " " << rows[r][2];
      EXPECT_EQ(rows[r][3], std::to_string(f.length)) << name;
      EXPECT_EQ(rows[r][4], std::to_string(f.cycles)) << name;
      EXPECT_EQ(Words(rows[r][1]).at(0), name) << name;
    }
    EXPECT_EQ(found, 1) << name << " " << code;

    const auto flags = TableAfter(*t, Gb("条件码"));
    ASSERT_EQ(flags.size(), 2u) << name;
    static const std::map<hc11::Effect, std::string> kMarks = {
        {hc11::Effect::kUnchanged, Gb("－")}, {hc11::Effect::kCleared, Gb("０")},
        {hc11::Effect::kSet, Gb("１")},       {hc11::Effect::kChanged, Gb("Δ")},
        {hc11::Effect::kClearedOnly, Gb("↓")}, {hc11::Effect::kUndefined, Gb("？")}};
    for (size_t bit = 0; bit < 8; ++bit)
      EXPECT_EQ(flags[1][bit], kMarks.at(f.flags[bit])) << name << " " << hc11::kCcrNames[bit];
  }
}

TEST(HelpContent, EverySpellingOfAMnemonicFindsItsTopic) {
  for (const hc11::Alias& a : hc11::AllAliases()) {
    const Topic* t = BuiltHelp().FindKey(std::string(a.spelling));
    ASSERT_NE(t, nullptr) << a.spelling;
    EXPECT_EQ(t->id, "ins-" + Lower(std::string(a.canonical)));
  }
}

TEST(HelpContent, EveryLinkLeadsToATopic) {
  const HelpFile& help = BuiltHelp();
  ASSERT_TRUE(help.Ok());
  int links = 0;
  for (const Topic& t : help.Topics())
    for (const Block& b : t.blocks)
      for (const Spans& p : b.parts)
        for (const Span& s : p)
          if (s.style == SpanStyle::kLink) {
            ++links;
            EXPECT_NE(help.Find(s.target), nullptr) << t.id << " -> " << s.target;
          }
  EXPECT_GT(links, 300);
}

TEST(HelpContent, EveryRegisterOfTheDataHasATopicByNameAndAddress) {
  std::ifstream in(std::string(VELTRANE_SOURCE_DIR) + "/help/registers.txt");
  ASSERT_TRUE(in);
  int registers = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("register ", 0) != 0) continue;
    const std::vector<std::string> w = Words(line);
    ++registers;
    const Topic* byName = BuiltHelp().FindKey(w[2]);
    ASSERT_NE(byName, nullptr) << w[2];
    // Two chips' registers at one address have a topic each, linked.
    const Topic* byAddress = BuiltHelp().FindKey(w[1]);
    ASSERT_NE(byAddress, nullptr) << w[1];
    EXPECT_NE(TopicText(*byName).find(w[1]), std::string::npos) << w[2];
    if (byAddress != byName) {
      EXPECT_NE(TopicText(*byAddress).find(w[2]), std::string::npos) << w[1];
    }
  }
  EXPECT_GE(registers, 50);
  // Page-zero-style spellings of the block are not registers.
  EXPECT_EQ(BuiltHelp().FindKey("$2F"), nullptr);
}

TEST(HelpContent, RegisterTopicsWarnOfFlagsClearedByOnesAndTimeProtectedWrites) {
  struct Case {
    const char* key;
    const char* id;
    const char* warning;
  };
  const Case cases[] = {
      {"$102F", "reg-scdr", "SCSR"},     {"TFLG1", "reg-tflg1", "写 1 清零"},
      {"TFLG2", "reg-tflg2", "写 1 清零"}, {"TMSK2", "reg-tmsk2", "时间保护"},
      {"INIT", "reg-init", "时间保护"},    {"OPTION", "reg-option", "时间保护"},
      {"BPROT", "reg-bprot", "时间保护"},  {"$1039", "reg-option", "COP"},
      {"TI4O5", "reg-ti4o5", "PACTL"},
  };
  for (const Case& c : cases) {
    const Topic* t = BuiltHelp().FindKey(c.key);
    ASSERT_NE(t, nullptr) << c.key;
    EXPECT_EQ(t->id, c.id);
    EXPECT_NE(TopicText(*t).find(Gb(c.warning)), std::string::npos) << c.key;
  }
}

// Each directive the help explains is one AS11 takes.
TEST(HelpContent, EveryDirectiveTopicNamesADirectiveAs11Takes) {
  const ScratchDir dir;
  int directives = 0;
  for (const Topic& t : BuiltHelp().Topics()) {
    if (t.id.rfind("dir-", 0) != 0) continue;
    for (const std::string& k : t.keys) {
      ++directives;
      dir.Write("D.ASM", "X       " + k + "  1\n");
      const std::string cmd = std::string(VELTRANE_BUILD_DIR) + "/AS11 " + (dir / "D.ASM").string() +
                              " > " + (dir / "out.txt").string() + " 2>&1";
      std::system(cmd.c_str());
      const std::string said = Slurp(dir / "out.txt");
      EXPECT_EQ(said.find("unknown instruction"), std::string::npos) << k << ": " << said;
    }
  }
  EXPECT_GE(directives, 16);
}

TEST(HelpContent, TheIndexListsEveryTopicByTitle) {
  const auto& sorted = BuiltHelp().Sorted();
  ASSERT_EQ(sorted.size(), BuiltHelp().Topics().size());
  for (size_t i = 1; i < sorted.size(); ++i)
    EXPECT_LE(screen::UpperCase(sorted[i - 1]->title), screen::UpperCase(sorted[i]->title));
  std::set<std::string> ids;
  for (const Topic* t : sorted) ids.insert(t->id);
  EXPECT_EQ(ids.size(), sorted.size());
}

}  // namespace
}  // namespace veltrane::help
