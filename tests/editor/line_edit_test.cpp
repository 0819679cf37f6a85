#include "editor/line_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/edit_buffer.h"

namespace veltrane::editor {
namespace {

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// A GB2312 character: lead byte, trail byte.
const std::string kHan = "\xD6\xD0";

struct TypeCase {
  const char* what;
  std::string line;
  int col;
  std::string bytes;
  bool insert;
  std::optional<std::string> want;
};

TEST(LineEditTest, TypeIntoPadsInsertsOverwritesAndRefusesPastTheLimit) {
  const TypeCase cases[] = {
      {"x at column 5 of a 2-byte line", "ab", 5, "x", true, "ab  x"},
      {"padding is the same when overwriting", "ab", 5, "x", false, "ab  x"},
      {"overwrite replaces the byte", "abcd", 3, "x", false, "abxd"},
      {"insert goes before the byte", "abcd", 3, "x", true, "abxcd"},
      {"right after the end appends", "abc", 4, "x", false, "abcx"},
      {"into an empty line at column 1", "", 1, "x", true, "x"},
      {"column 120 is the last one", "", 120, "x", true, Spaces(119) + "x"},
      {"a 120-byte line grows to 121", Repeat('a', 120), 1, "x", true, "x" + Repeat('a', 120)},
      {"column 121 is refused", Repeat('a', 120), 121, "x", true, std::nullopt},
      {"a 121-byte line takes nothing", Repeat('a', 121), 1, "x", false, std::nullopt},
      {"a character at column 119", "", 119, kHan, true, Spaces(118) + kHan},
      {"a character at column 120 would lose its trail", "", 120, kHan, true, std::nullopt},
      {"a character into a 120-byte line", Repeat('a', 120), 5, kHan, true, std::nullopt},
      {"a character over two bytes", "abcd", 2, kHan, false, "a" + kHan + "d"},
      {"a character over the last byte grows the line", "abc", 3, kHan, false, "ab" + kHan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TypeInto(c.line, c.col, c.bytes, c.insert), c.want);
  }
}

TEST(LineEditTest, LeadingSpaces) {
  EXPECT_EQ(LeadingSpaces(""), 0);
  EXPECT_EQ(LeadingSpaces("mov"), 0);
  EXPECT_EQ(LeadingSpaces("    mov a,b"), 4);
  EXPECT_EQ(LeadingSpaces(Spaces(6)), 6);
}

struct SplitCase {
  const char* what;
  std::string line;
  int col;
  bool autoIndent;
  bool accepted;
  std::string head, tail;
  int indent;
};

TEST(LineEditTest, SplitAtIndentsLikeTheLineAndRefusesAnOverlongNewLine) {
  const std::string wide = Spaces(20) + Repeat('x', 101);  // 121 bytes
  const SplitCase cases[] = {
      {"auto-indent on the operand", "    mov a,b", 9, true, true, "    mov ", "    a,b", 4},
      {"without auto-indent", "    mov a,b", 9, false, true, "    mov ", "a,b", 0},
      {"at column 1", "ab", 1, true, true, "", "ab", 0},
      {"past the end", "  ab", 7, true, true, "  ab", "  ", 2},
      {"the indented line just fits", wide, 21, true, true, Spaces(20), wide, 20},
      {"the indented line would be 122 bytes", wide, 20, true, false, "", "", 0},
      {"no indent, no limit to meet", wide, 20, false, true, Spaces(19), " " + Repeat('x', 101), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = SplitAt(c.line, c.col, c.autoIndent);
    ASSERT_EQ(r.has_value(), c.accepted);
    if (!r) continue;
    EXPECT_EQ(r->head, c.head);
    EXPECT_EQ(r->tail, c.tail);
    EXPECT_EQ(r->indent, c.indent);
  }
}

TEST(LineEditTest, JoinLinesPadsAndNeverCuts) {
  EXPECT_EQ(JoinLines("ab", 4, "cd"), "ab  cd");
  EXPECT_EQ(JoinLines("abcdef", 3, "x"), "abcdefx");
  EXPECT_EQ(JoinLines(Repeat('a', 100), 0, Repeat('b', 21)), Repeat('a', 100) + Repeat('b', 21));
  EXPECT_EQ(JoinLines(Repeat('a', 50), 0, Repeat('b', 100)), std::nullopt);
  EXPECT_EQ(JoinLines("", 120, "xy"), std::nullopt);
}

TEST(LineEditTest, DeleteByteTakesOneByteEvenOfACharacter) {
  EXPECT_EQ(DeleteByte("abc", 2), "ac");
  EXPECT_EQ(DeleteByte("abc", 3), "ab");
  EXPECT_EQ(DeleteByte("abc", 4), "abc");
  EXPECT_EQ(DeleteByte("a" + kHan, 2), "a\xD0");
}

struct PlaceCase {
  const char* what;
  ViewPlace before;
  int arg;  // the indent, or the length of the line above
  ViewPlace want;
};

TEST(LineEditTest, PlaceAfterTyping) {
  const PlaceCase cases[] = {
      {"inside the view", {0, 3, 5, 2}, 0, {0, 3, 6, 2}},
      {"from the last column the view jumps 10", {0, 3, 30, 2}, 0, {10, 3, 21, 2}},
      {"the jump stops at column 121", {85, 0, 30, 1}, 0, {91, 0, 25, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceAfterTyping(c.before, 30), c.want);
  }
  // A view narrower than the jump jumps by its width.
  EXPECT_EQ(PlaceAfterTyping({0, 0, 5, 1}, 5), (ViewPlace{5, 0, 1, 1}));
}

TEST(LineEditTest, PlaceAfterSplit) {
  const PlaceCase cases[] = {
      {"next row after the indent", {7, 3, 12, 2}, 4, {0, 3, 5, 3}},
      {"from the last row the view scrolls", {0, 3, 12, 5}, 0, {0, 4, 1, 5}},
      {"an indent wider than the view", {0, 0, 1, 1}, 40, {20, 0, 21, 2}},
      {"the view never passes column 121", {0, 0, 1, 1}, 115, {91, 0, 25, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceAfterSplit(c.before, c.arg, 30, 5), c.want);
  }
}

TEST(LineEditTest, PlaceAfterBackspace) {
  EXPECT_EQ(PlaceAfterBackspace({0, 0, 5, 2}, 30), (ViewPlace{0, 0, 4, 2}));
  // From the first view column the view jumps left; the cursor lands on
  // the column of the deleted byte.
  EXPECT_EQ(PlaceAfterBackspace({15, 0, 1, 2}, 30), (ViewPlace{5, 0, 10, 2}));
  EXPECT_EQ(PlaceAfterBackspace({3, 0, 1, 2}, 30), (ViewPlace{0, 0, 3, 2}));
}

TEST(LineEditTest, PlaceAfterJoinUp) {
  const PlaceCase cases[] = {
      {"short line above", {0, 0, 1, 3}, 10, {0, 0, 11, 2}},
      {"long line above scrolls the view", {0, 0, 1, 3}, 50, {21, 0, 30, 2}},
      {"from the first row the view scrolls up", {0, 4, 1, 1}, 10, {0, 3, 11, 1}},
      {"a full line leaves the cursor on its last byte", {0, 0, 1, 2}, 121, {91, 0, 30, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceAfterJoinUp(c.before, c.arg, 30), c.want);
  }
}

struct BlockMoveCase {
  const char* what;
  TextPos p;
  TextPos want;
};

TEST(LineEditTest, PositionAfterBlockDelete) {
  // The block runs from column 3 of line 2 to column 5 of line 4; the
  // joined line keeps two bytes of line 2.
  const TextPos start{3, 2}, end{5, 4};
  const BlockMoveCase cases[] = {
      {"a line above", {7, 1}, {7, 1}},
      {"before the start on its line", {2, 2}, {2, 2}},
      {"at the start", {3, 2}, {3, 2}},
      {"inside", {1, 3}, {3, 2}},
      {"just before the end", {4, 4}, {3, 2}},
      {"at the end", {5, 4}, {3, 2}},
      {"after the end on its line", {8, 4}, {6, 2}},
      {"a line below", {6, 7}, {6, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PositionAfterBlockDelete(c.p, start, end, 2), c.want);
  }
}

}  // namespace
}  // namespace veltrane::editor
