/*
 * These tests pin down the string helpers, mostly through tables of inputs and expected results.
 * Three rules recur: results stop at 255 bytes, numbers are 32 bits wide, and GB2312 characters
 * are two bytes that have to be kept together. The cases need no machine or font and share no
 * state, so they can run in any order.
 */
#include "screen/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace veltrane::screen {
namespace {

TEST(Strings, IntToStr) {
  const struct {
    int32_t n;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {-45, "-45"},
               {1234567890, "1234567890"},
               {INT32_MAX, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(IntToStr(c.n), c.text) << c.n;
}

TEST(Strings, IntToStrPadCountsDigitsNotTheSign) {
  // The width is a minimum number of digits, with the sign added on top: -7 at width 3 becomes
  // "-007", four characters. INT32_MIN has ten digits, so width 11 adds a single zero. A width of
  // zero or less pads nothing.
  const struct {
    int32_t n;
    int width;
    const char* text;
  } cases[] = {
      {7, 3, "007"}, {-7, 3, "-007"}, {1234, 2, "1234"},   {0, 2, "00"},
      {0, 0, "0"},   {5, -1, "5"},    {-1234, 4, "-1234"}, {INT32_MIN, 11, "-02147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(IntToStrPad(c.n, c.width), c.text) << c.n << " width " << c.width;
  }
  EXPECT_EQ(IntToStrPad(-1, 1000).size(), 255u) << "a string holds 255 bytes at most";
}

TEST(Strings, StrToLong) {
  // A final H, in either case, selects base 16, so "12H" is 18. Without it only decimal digits
  // count and other characters are passed over: "1A2" gives 12 and " 4 2 " gives 42. Text with no
  // digits gives 0.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"123", 123},
      {"-45", -45},
      {"1FH", 31},
      {"0FFH", 255},
      {"0ffh", 255},
      {"12H", 18},
      {"H", 0},
      {"-0", 0},
      {"1A2", 12},
      {"", 0},
      {" 4 2 ", 42},
      {"-1AH", -26},
      {"4294967295", -1},  // wraps in 32 bits
      {"2147483648", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(Strings, WholeGb2312CharactersArePairedFromTheStart) {
  // 中 is D6 D0; an A1..F7 lead and an A1..FE trail pair up, from the start.
  const std::string s =
      "a\xD6\xD0\xD6\xD6"
      "b\xF8"
      "c\xD6";
  // Bytes:              0 1   2   3   4      5 6      7 8 (a lead with no trail)
  const bool inside[] = {false, false, true, false, true, false, false, false, false};
  // Only the second byte of a pair counts as inside. Bytes 3 and 4 are both D6, which could each
  // be a lead; pairing from the start makes byte 4 the trail.
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(InsideGbCharacter(s, i), inside[i]) << i;
  EXPECT_FALSE(InsideGbCharacter(s, s.size()));
  EXPECT_FALSE(InsideGbCharacter("", 0));
  // The length of the character at each character start.
  const std::pair<size_t, size_t> starts[] = {{0, 1}, {1, 2}, {3, 2}, {5, 1},
                                              {6, 1}, {7, 1}, {8, 1}};
  for (const auto& [i, n] : starts) EXPECT_EQ(GbCharacterBytes(s, i), n) << i;
}

TEST(Strings, Swap) {
  int16_t a = 3, b = -9;
  Swap(a, b);
  EXPECT_EQ(a, -9);
  EXPECT_EQ(b, 3);
}

TEST(Strings, UpperCaseLeavesGb2312Alone) {
  const std::string mixed = "ab\xD6\xD0z.asm~1";
  EXPECT_EQ(UpperCase(mixed), "AB\xD6\xD0Z.ASM~1");
  std::string s = mixed;
  // The Var form changes its argument and returns a reference to that same string, which the
  // address comparison checks.
  std::string& r = UpperCaseVar(s);
  EXPECT_EQ(&r, &s);
  EXPECT_EQ(s, "AB\xD6\xD0Z.ASM~1");
}

TEST(Strings, Padding) {
  std::string s = "abcdefghij";
  // The second argument is the maximum length and the third the wanted one; the smaller decides
  // how far padding goes. "ab" with 4 and 10 ends at four characters.
  EXPECT_EQ(PadRight(s, 255, 8), "abcdefghij") << "never shortens";
  s = "ab";
  EXPECT_EQ(PadRight(s, 255, 5), "ab   ");
  s = "ab";
  EXPECT_EQ(PadRight(s, 4, 10), "ab  ") << "stops at the max length";
  s = "ab";
  EXPECT_EQ(PadLeft(s, 255, 5), "   ab");
  s = "ab";
  EXPECT_EQ(PadLeft(s, 3, 6), " ab");
  s = "abcdef";
  EXPECT_EQ(PadLeft(s, 255, 3), "abcdef");
  s = "";
  EXPECT_EQ(PadRight(s, 1000, 1000).size(), 255u);
}

TEST(Strings, TrimRight) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"   ", ""},
               {"", ""},
               {"ab  ", "ab"},
               {"  ab", "  ab"},
               {"a b \t", "a b \t"}};  // only byte 32 is trimmed
  for (const auto& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(TrimRight(s), c.out) << '"' << c.in << '"';
  }
}

TEST(Strings, HotTextLength) {
  EXPECT_EQ(HotTextLength("~F~ile"), 4);
  // The "~" marks take no room: 7 characters, 7 spaces and "F3" make 16.
  EXPECT_EQ(HotTextLength("Open...       ~F3~"), 16);
  EXPECT_EQ(HotTextLength(""), 0);
  EXPECT_EQ(HotTextLength("\xC8\xB7\xB6\xA8~O~"), 5);  // two GB2312 characters + O
}

TEST(Strings, PointInBoxIncludesTheEdges) {
  // The box runs from (10, 20) to (30, 40), so 31 and 41 are the first coordinates outside on the
  // far sides.
  const struct {
    int x, y;
    bool inside;
  } cases[] = {{10, 20, true},  {30, 40, true},  {20, 30, true}, {9, 30, false},
               {31, 30, false}, {20, 19, false}, {20, 41, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PointInBox(c.x, c.y, 10, 20, 30, 40), c.inside) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace veltrane::screen
