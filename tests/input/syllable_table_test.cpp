// The syllable table and the lookup that turns typed pinyin into a
// candidate list.
#include "input/syllable_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "input/input_fixture.h"
#include "input/pinyin_view.h"

namespace veltrane::input {
namespace {

using testing::InputFixture;
using testing::kBarBounds;

class SyllableTableTest : public InputFixture {};

// The number of GB2312 row QQ, cell WW.
int Number(int qq, int ww) { return (qq - 16) * 94 + ww; }

TEST_F(SyllableTableTest, EntriesAscendInBothSpellingAndNumberAndEndAfterLevelOne) {
  ASSERT_EQ(SyllableTable.size(), 395u);
  EXPECT_STREQ(SyllableTable.front().syllable, "a");
  EXPECT_EQ(SyllableTable.front().start, 1);
  EXPECT_STREQ(SyllableTable.back().syllable, "z{");
  EXPECT_EQ(SyllableTable.back().start, Number(56, 1));
  for (size_t i = 1; i < SyllableTable.size(); ++i) {
    const SyllableEntry& a = SyllableTable[i - 1];
    const SyllableEntry& b = SyllableTable[i];
    EXPECT_LT(std::strcmp(a.syllable, b.syllable), 0) << a.syllable << " " << b.syllable;
    EXPECT_LT(a.start, b.start) << b.syllable;
    EXPECT_LE(std::strlen(b.syllable), 6u);
  }
  // Built twice, the table is the same (the codes are never converted twice).
  const uint16_t zuo = SyllableTable[kSyllables - 1].start;
  InitInputTables();
  EXPECT_EQ(SyllableTable[kSyllables - 1].start, zuo);
  EXPECT_EQ(zuo, Number(55, 82));
}

struct LookupCase {
  const char* typed;
  bool answer;
  int count;  // -1: left as it was
  int first;  // first candidate's number when count > 0
};

const LookupCase kLookups[] = {
    {"zhuang", true, 7, 3680},
    {"ji", true, 53, Number(27, 87)},
    {"xian", true, 26, Number(47, 38)},  // not taken for the longer "xiang"
    {"xiang", true, 20, Number(47, 64)},
    {"zuo", true, 13, Number(55, 82)},  // with the five empty cells ending level 1
    {"a", true, 2, 1},
    {"zh", true, 0, 0},  // the beginning of a syllable
    {"xia", true, 13, Number(47, 25)},
    {"", true, 0, 0},
    {"v", false, -1, 0},
    {"i", false, -1, 0},
    {"zhuangg", false, -1, 0},
    {"xj", false, -1, 0},
    {"zzz", false, -1, 0},
};

TEST_F(SyllableTableTest, LookupFillsWholeSyllablesAndAcceptsBeginnings) {
  for (const LookupCase& c : kLookups) {
    PinyinView v(kBarBounds);
    v.count = 99;
    v.cands[1] = 4242;
    EXPECT_EQ(SyllableLookup(v, c.typed), c.answer) << c.typed;
    if (c.count < 0) {
      EXPECT_EQ(v.count, 99) << c.typed;
      EXPECT_EQ(v.cands[1], 4242) << c.typed;
      continue;
    }
    EXPECT_EQ(v.count, c.count) << c.typed;
    for (int j = 1; j <= c.count; ++j)
      ASSERT_EQ(v.cands[static_cast<size_t>(j)], c.first + j - 1) << c.typed << " " << j;
  }
}

TEST_F(SyllableTableTest, TypingBuildsTheCodeAndSwallowsLettersThatMakeNoSyllable) {
  PinyinView v(kBarBounds);
  for (char c : std::string("vizhuangg")) {
    views::Event e = Press(v, Char(c));
    EXPECT_EQ(e.what, views::evt::kNothing) << c;
  }
  EXPECT_EQ(v.code, "zhuang");
  EXPECT_EQ(v.typed, 6);
  EXPECT_EQ(v.count, 7);
  // Backspace takes a letter back and looks the shorter code up again.
  EXPECT_EQ(Press(v, 0x0E08).what, views::evt::kNothing);
  EXPECT_EQ(v.code, "zhuan");
  EXPECT_EQ(v.count, 6);
  // Capitals and punctuation are not the method's.
  EXPECT_EQ(Press(v, Char('A')).keyCode, Char('A'));
  EXPECT_EQ(Press(v, Char(',')).keyCode, Char(','));
}

TEST_F(SyllableTableTest, BackspaceWithNothingTypedOrAfterAChoiceReachesTheFocusedView) {
  PinyinView v(kBarBounds);
  EXPECT_EQ(Press(v, 0x0E08).keyCode, 0x0E08);
  for (char c : std::string("ma")) Press(v, Char(c));
  Press(v, Char('1'));
  ASSERT_EQ(v.chosen, 1);
  EXPECT_EQ(Press(v, 0x0E08).keyCode, 0x0E08);
  EXPECT_EQ(v.code, "ma");
}

}  // namespace
}  // namespace veltrane::input
