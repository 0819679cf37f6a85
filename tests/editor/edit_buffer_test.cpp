#include "editor/edit_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace veltrane::editor {
namespace {

platform::MachineConfig Config(uint32_t xmsKb = 16384, uint32_t heapKb = 400) {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  cfg.xmsKb = xmsKb;
  cfg.heapKb = heapKb;
  return cfg;
}

std::vector<std::string> ListOf(const EditBuffer& b) {
  std::vector<std::string> out;
  for (int k = 1; k <= b.lineCount; ++k) out.push_back(b.GetLine(k));
  return out;
}

std::vector<std::string> StoreOf(const EditBuffer& b) {
  std::vector<std::string> out;
  for (int k = 0; k < b.totalLines; ++k) out.push_back(b.ReadSlot(k));
  return out;
}

// Walks the records themselves, so a count that drifts from the list shows.
int Records(const EditBuffer& b) {
  int n = 0;
  for (const LineRecord* r = b.lineHead; r != nullptr; r = r->next) ++n;
  return n;
}

class EditBufferTest : public ::testing::Test {
 protected:
  explicit EditBufferTest(const platform::MachineConfig& cfg = Config()) : machine_(cfg) {}

  void Fill(EditBuffer& b, const std::vector<std::string>& lines) {
    for (const auto& s : lines) ASSERT_TRUE(b.AppendLine(s));
  }
  // A text of `n` distinct lines loaded into a store, its first window in
  // the list, as the file loader leaves it.
  std::vector<std::string> Load(EditBuffer& b, int n, uint32_t kb) {
    std::vector<std::string> text;
    EXPECT_TRUE(b.CreateStore(kb));
    for (int k = 0; k < n; ++k) {
      text.push_back("line " + std::to_string(k) + std::string(static_cast<size_t>(k % 7), '.'));
      EXPECT_TRUE(b.AppendToStore(text.back()));
    }
    b.RefillWindow(0);
    b.modified = 0;
    return text;
  }

  platform::Machine machine_;
};

// ---------------------------------------------------------------------------
// Line operations.

TEST_F(EditBufferTest, InsertAfterZeroBecomesFirstLineAndMarksModified) {
  EditBuffer b;
  Fill(b, {"a", "b"});
  b.modified = 0;
  ASSERT_TRUE(b.InsertLine(0, "new"));
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"new", "a", "b"}));
  EXPECT_EQ(b.modified, 1);
  EXPECT_EQ(b.totalLines, 3);
  EXPECT_EQ(Records(b), 3);
}

TEST_F(EditBufferTest, InsertBeyondTheListFailsAndChangesNothing) {
  EditBuffer b;
  Fill(b, {"a", "b"});
  b.modified = 0;
  EXPECT_FALSE(b.InsertLine(3, "x"));
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(b.modified, 0);
  // An empty list takes line 1 as its only line.
  EditBuffer empty;
  EXPECT_TRUE(empty.InsertLine(1, "only"));
  EXPECT_EQ(ListOf(empty), (std::vector<std::string>{"only"}));
}

TEST_F(EditBufferTest, DeleteLineMarksModifiedAndIgnoresLinesPastTheEnd) {
  EditBuffer b;
  Fill(b, {"a", "b", "c"});
  b.modified = 0;
  EXPECT_TRUE(b.DeleteLine(7));
  EXPECT_EQ(b.modified, 0);
  EXPECT_TRUE(b.DeleteLine(1));
  EXPECT_EQ(b.modified, 1);
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(b.DeleteLine(2));
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"b"}));
  EXPECT_EQ(b.totalLines, 1);
  EXPECT_EQ(Records(b), 1);
}

TEST_F(EditBufferTest, GetAndSetPastTheEndDoNothing) {
  EditBuffer b;
  EXPECT_EQ(b.GetLine(1), "");
  Fill(b, {"a"});
  b.modified = 0;
  EXPECT_EQ(b.GetLine(2), "");
  EXPECT_FALSE(b.SetLine(2, "x"));
  EXPECT_EQ(b.fault, EditFault::kNone);
  EXPECT_EQ(b.modified, 0);
  EXPECT_TRUE(b.SetLine(1, "z"));
  EXPECT_EQ(b.GetLine(1), "z");
  EXPECT_EQ(b.modified, 1);
}

TEST_F(EditBufferTest, LinesOverTheLimitAreRefusedNotCut) {
  EditBuffer b;
  Fill(b, {"keep"});
  b.modified = 0;
  const std::string longest(kMaxLineBytes, 'x');
  const std::string tooLong(130, 'y');
  EXPECT_FALSE(b.InsertLine(1, tooLong));
  EXPECT_EQ(b.fault, EditFault::kLineTooLong);
  EXPECT_FALSE(b.SetLine(1, tooLong));
  EXPECT_EQ(b.fault, EditFault::kLineTooLong);
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"keep"}));
  EXPECT_EQ(b.modified, 0);
  EXPECT_TRUE(b.SetLine(1, longest));
  EXPECT_EQ(b.GetLine(1), longest);
}

TEST_F(EditBufferTest, FreeLinesResetsThePositionButKeepsTheStoreAndTheMarks) {
  EditBuffer b;
  Load(b, 20, 300);
  const uint16_t handle = b.xmsHandle;
  b.topLine = 3;
  b.curCol = 9;
  b.blockStart = {4, 2};
  b.blockEnd = {8, 5};
  b.FreeLines();
  EXPECT_EQ(b.lineHead, nullptr);
  EXPECT_EQ(b.lineCount, 0);
  EXPECT_EQ(b.topLine, 0);
  EXPECT_EQ(b.curCol, 1);
  // Marks count text lines: a new working window leaves them where they are.
  EXPECT_EQ(b.blockStart, (TextPos{4, 2}));
  EXPECT_EQ(b.blockEnd, (TextPos{8, 5}));
  EXPECT_EQ(b.totalLines, 20);
  EXPECT_EQ(b.xmsHandle, handle);
  b.ClearBuffer();
  EXPECT_EQ(b.xmsHandle, 0);
  EXPECT_EQ(b.totalLines, 0);
  EXPECT_EQ(b.blockStart, (TextPos{1, 1}));
  EXPECT_EQ(b.blockEnd, (TextPos{1, 1}));
}

TEST_F(EditBufferTest, LineRecordsComeFromTheProgramHeap) {
  const uint32_t before = machine_.heap.TotalFree();
  {
    EditBuffer b;
    Fill(b, std::vector<std::string>(50, "text"));
    EXPECT_LE(machine_.heap.TotalFree(), before - 50 * sizeof(LineRecord));
  }
  EXPECT_EQ(machine_.heap.TotalFree(), before);
}

class EditBufferSmallHeapTest : public EditBufferTest {
 protected:
  EditBufferSmallHeapTest() : EditBufferTest(Config(16384, 4)) {}
};

TEST_F(EditBufferSmallHeapTest, InsertWithoutHeapFailsAndChangesNothing) {
  EditBuffer b;
  int n = 0;
  while (b.AppendLine("line " + std::to_string(n))) ++n;
  EXPECT_EQ(b.fault, EditFault::kNoMemory);
  EXPECT_GT(n, 0);
  EXPECT_EQ(b.lineCount, n);
  EXPECT_EQ(b.totalLines, n);
  EXPECT_EQ(Records(b), n);
  EXPECT_EQ(b.GetLine(n), "line " + std::to_string(n - 1));
}

// ---------------------------------------------------------------------------
// The extended-memory store and its working window.

TEST_F(EditBufferTest, RefillBringsAtMost500LinesAndKeepsTheModifiedFlag) {
  EditBuffer b;
  const auto text = Load(b, 1200, 300);
  EXPECT_EQ(b.lineCount, kRefillLines);
  EXPECT_EQ(b.baseCount, kRefillLines);
  EXPECT_EQ(b.totalLines, 1200);
  EXPECT_EQ(b.modified, 0);
  b.modified = 1;
  b.RefillWindow(1000);
  EXPECT_EQ(b.modified, 1);
  EXPECT_EQ(b.windowStart, 1000);
  EXPECT_EQ(b.lineCount, 200);
  EXPECT_EQ(b.GetLine(1), text[1000]);
  EXPECT_EQ(b.GetLine(200), text[1199]);
}

TEST_F(EditBufferTest, StoreSizeFollowsLineCountAsWellAsFileSize) {
  EXPECT_EQ(EditBuffer::StoreKbFor(200, 3), 300u);
  EXPECT_EQ(EditBuffer::StoreKbFor(350 * 100, 10), 400u);
  // 20000 one-byte lines in 60 KB of file need 20000 slots of 122 bytes.
  EXPECT_GE(EditBuffer::StoreKbFor(60000, 20000) * 1024, 20000u * kSlotBytes);
}

TEST_F(EditBufferTest, StoreGrowsPastItsFirstSizeWithoutLosingLines) {
  EditBuffer b;
  ASSERT_TRUE(b.CreateStore(1));  // 8 slots
  EXPECT_EQ(b.StoreSlots(), 1024 / kSlotBytes);
  std::vector<std::string> text;
  for (int k = 0; k < 20; ++k) {
    text.push_back("loaded " + std::to_string(k));
    ASSERT_TRUE(b.AppendToStore(text.back()));
  }
  EXPECT_GE(b.StoreSlots(), 20);
  b.RefillWindow(0);
  // Edits beyond the size grow it again.
  for (int k = 0; k < 100; ++k) {
    ASSERT_TRUE(b.InsertLine(5, "inserted " + std::to_string(k)));
    text.insert(text.begin() + 5, "inserted " + std::to_string(k));
  }
  EXPECT_GE(b.StoreSlots(), 120);
  b.FlushWindow();
  EXPECT_EQ(StoreOf(b), text);
}

class EditBufferSmallXmsTest : public EditBufferTest {
 protected:
  EditBufferSmallXmsTest() : EditBufferTest(Config(64)) {}
};

TEST_F(EditBufferSmallXmsTest, InsertIsRefusedWhenTheStoreCannotGrow) {
  EditBuffer b;
  // 40 KB hold 335 slots; growing needs a second block beside the first,
  // which 64 KB cannot give.
  ASSERT_TRUE(b.CreateStore(40));
  std::vector<std::string> text;
  int n = 0;
  while (b.AppendToStore("l" + std::to_string(n))) text.push_back("l" + std::to_string(n++));
  EXPECT_EQ(b.fault, EditFault::kStoreFull);
  EXPECT_EQ(n, b.StoreSlots());
  b.RefillWindow(0);
  b.modified = 0;
  EXPECT_FALSE(b.InsertLine(1, "one more"));
  EXPECT_EQ(b.fault, EditFault::kStoreFull);
  EXPECT_EQ(b.modified, 0);
  EXPECT_EQ(b.totalLines, n);
  // Deleting makes room again.
  ASSERT_TRUE(b.DeleteLine(3));
  text.erase(text.begin() + 2);
  ASSERT_TRUE(b.InsertLine(1, "one more"));
  text.insert(text.begin() + 1, "one more");
  b.FlushWindow();
  EXPECT_EQ(StoreOf(b), text);
}

TEST_F(EditBufferTest, FlushAfterDeletesAndInsertsKeepsTheRestOfTheText) {
  struct Case {
    const char* what;
    int deletes;
    int inserts;
  };
  const Case cases[] = {
      {"three deleted, one inserted", 3, 1},
      {"one deleted, forty inserted", 1, 40},
      {"whole window deleted", kRefillLines, 0},
      {"only inserts", 0, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditBuffer b;
    auto text = Load(b, 3000, 300);
    b.RefillWindow(1000);
    for (int k = 0; k < c.deletes; ++k) b.DeleteLine(1);
    text.erase(text.begin() + 1000, text.begin() + 1000 + c.deletes);
    for (int k = 0; k < c.inserts; ++k) {
      ASSERT_TRUE(b.InsertLine(0, "new " + std::to_string(k)));
      text.insert(text.begin() + 1000, "new " + std::to_string(k));
    }
    b.FlushWindow();
    EXPECT_EQ(StoreOf(b), text);
    // A second flush (a second save) writes the same text.
    b.FlushWindow();
    EXPECT_EQ(StoreOf(b), text);
  }
}

// Random edits and window moves over thousands of lines, against a plain
// vector holding what the text should be.
TEST_F(EditBufferTest, WindowMovesWithEditsKeepTheWholeText) {
  EditBuffer b;
  auto text = Load(b, 6000, 300);
  std::mt19937 rng(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int kRows = 15;
  int moves = 0;
  // A line looked at anywhere in the window, as a search or an edit does
  // between the changes.
  auto probe = [&](int step) {
    if (b.lineCount == 0) return;
    const int n = pick(1, b.lineCount);
    ASSERT_EQ(b.GetLine(n), text[static_cast<size_t>(b.windowStart + n - 1)]) << "step " << step;
  };
  for (int step = 0; step < 3000; ++step) {
    ASSERT_NO_FATAL_FAILURE(probe(step));
    const int op = pick(0, 9);
    if (op < 3) {
      const int after = pick(0, b.lineCount);
      const std::string s = "ins " + std::to_string(step);
      ASSERT_TRUE(b.InsertLine(after, s));
      text.insert(text.begin() + b.windowStart + after, s);
    } else if (op < 5 && b.lineCount > 0) {
      const int n = pick(1, b.lineCount);
      b.DeleteLine(n);
      text.erase(text.begin() + b.windowStart + n - 1);
    } else if (op < 6 && b.lineCount > 0) {
      const int n = pick(1, b.lineCount);
      const std::string s = "set " + std::to_string(step);
      ASSERT_TRUE(b.SetLine(n, s));
      text[static_cast<size_t>(b.windowStart + n - 1)] = s;
    } else {
      // A scroll by a page, a line or a jump, as the view asks for them.
      const int d = op < 8 ? b.topLine + pick(-kRows, kRows)
                           : pick(-b.windowStart, b.totalLines - b.windowStart - kRows);
      const int start = b.windowStart;
      const int newD = b.MoveWindowFor(d, kRows);
      if (b.windowStart != start) ++moves;
      if (newD >= 0 && newD < b.lineCount) b.topLine = newD;
    }
    ASSERT_NO_FATAL_FAILURE(probe(step));
    ASSERT_EQ(b.totalLines, static_cast<int>(text.size()));
    ASSERT_EQ(Records(b), b.lineCount);
    ASSERT_LE(b.windowStart + b.lineCount, b.totalLines);
    if (b.lineCount > 0) {
      ASSERT_EQ(b.GetLine(1), text[static_cast<size_t>(b.windowStart)]) << "step " << step;
      ASSERT_EQ(b.GetLine(b.lineCount), text[static_cast<size_t>(b.windowStart + b.lineCount - 1)]);
    }
  }
  EXPECT_GT(moves, 100);
  b.FlushWindow();
  EXPECT_EQ(StoreOf(b), text);
}

TEST_F(EditBufferTest, ScrollingAboveTheWindowKeeps250LinesAbove) {
  EditBuffer b;
  const auto text = Load(b, 5000, 300);
  b.RefillWindow(2000);
  b.topLine = 0;
  const int d = b.MoveWindowFor(-1, 15);
  EXPECT_EQ(b.windowStart, 2000 - 251);
  EXPECT_EQ(d, 250);
  EXPECT_EQ(b.topLine, 251);
  EXPECT_EQ(b.GetLine(d + 1), text[1999]);
}

TEST_F(EditBufferTest, ScrollingBelowTheWindowMovesItDown) {
  EditBuffer b;
  const auto text = Load(b, 5000, 300);
  b.topLine = 485;
  const int d = b.MoveWindowFor(499, 15);
  // g = 499 - 500 + 15 + 250 = 264
  EXPECT_EQ(b.windowStart, 264);
  EXPECT_EQ(d, 235);
  EXPECT_EQ(b.topLine, 221);
  EXPECT_EQ(b.GetLine(d + 1), text[499]);
  // A jump past the end is held at the last line.
  const int last = b.MoveWindowFor(10000, 15);
  EXPECT_EQ(b.windowStart + last, 4999);
  EXPECT_EQ(b.GetLine(last + 1), text[4999]);
}

TEST_F(EditBufferTest, ShrunkenWindowNeverMovesPastTheLineAskedFor) {
  EditBuffer b;
  const auto text = Load(b, 520, 300);
  for (int k = 0; k < 300; ++k) b.DeleteLine(1);  // window of 200, 20 lines behind it
  const int d = b.MoveWindowFor(190, 15);
  ASSERT_GE(d, 0);
  ASSERT_LT(d, b.lineCount);
  EXPECT_EQ(b.GetLine(d + 1), text[300 + 190]);
}

TEST_F(EditBufferTest, LongListIsRecentredAtTheNextScroll) {
  EditBuffer b;
  const auto text = Load(b, 600, 300);
  for (int k = 0; k < 400; ++k) ASSERT_TRUE(b.InsertLine(0, "n"));
  ASSERT_GT(b.lineCount, kRecentreLines);
  const int d = b.MoveWindowFor(600, 15);
  EXPECT_EQ(b.windowStart, 350);
  EXPECT_EQ(d, 250);
  EXPECT_EQ(b.GetLine(d + 1), text[200]);
}

TEST_F(EditBufferTest, ListWithoutStoreNeverMoves) {
  EditBuffer b;
  Fill(b, std::vector<std::string>(900, "x"));
  EXPECT_EQ(b.MoveWindowFor(-5, 15), -5);
  EXPECT_EQ(b.MoveWindowFor(2000, 15), 2000);
  EXPECT_EQ(b.windowStart, 0);
  EXPECT_EQ(b.lineCount, 900);
}

// ---------------------------------------------------------------------------
// Blocks on the text.

TEST_F(EditBufferTest, DeleteBlockJoinsHeadAndTail) {
  EditBuffer b;
  Fill(b, {"line one", "line two", "abcdefgh", "middle", "more", "XYZ end", "last"});
  b.blockStart = {5, 3};
  b.blockEnd = {2, 6};
  b.modified = 0;
  ASSERT_TRUE(b.DeleteBlockText());
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"line one", "line two", "abcdYZ end", "last"}));
  EXPECT_EQ(b.blockEnd, b.blockStart);
  EXPECT_EQ(b.modified, 1);
}

TEST_F(EditBufferTest, DeleteBlockWithinOneLineAndPastTheEnd) {
  EditBuffer b;
  Fill(b, {"0123456789", "tail"});
  b.blockStart = {3, 1};
  b.blockEnd = {6, 1};
  ASSERT_TRUE(b.DeleteBlockText());
  EXPECT_EQ(b.GetLine(1), "0156789");
  // A block running past the last line takes the rest of the text.
  b.blockStart = {2, 1};
  b.blockEnd = {1, 9};
  ASSERT_TRUE(b.DeleteBlockText());
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"0"}));
}

TEST_F(EditBufferTest, DeleteBlockIsRefusedWhenTheJoinWouldBeTooLong) {
  EditBuffer b;
  const std::vector<std::string> text = {std::string(100, 'a'), "x", std::string(100, 'b')};
  Fill(b, text);
  b.blockStart = {90, 1};
  b.blockEnd = {5, 3};
  b.modified = 0;
  EXPECT_FALSE(b.DeleteBlockText());
  EXPECT_EQ(b.fault, EditFault::kLineTooLong);
  EXPECT_EQ(ListOf(b), text);
  EXPECT_EQ(b.blockEnd, (TextPos{5, 3}));
  EXPECT_EQ(b.modified, 0);
}

TEST_F(EditBufferTest, CopyBlockCases) {
  struct Case {
    const char* what;
    TextPos start, end;
    std::vector<std::string> clip;
  };
  const std::vector<std::string> text = {"first line", "second", "third line"};
  const Case cases[] = {
      {"inside one line", {3, 1}, {7, 1}, {"rst "}},
      {"over three lines", {7, 1}, {4, 3}, {"line", "second", "thi"}},
      {"to the start of a line", {1, 2}, {1, 3}, {"second", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditBuffer b, clip;
    Fill(b, text);
    Fill(clip, {"old"});
    b.blockStart = c.start;
    b.blockEnd = c.end;
    ASSERT_TRUE(b.CopyBlockTo(clip));
    EXPECT_EQ(ListOf(clip), c.clip);
    EXPECT_EQ(clip.totalLines, clip.lineCount);
    EXPECT_EQ(ListOf(b), text);
  }
}

TEST_F(EditBufferTest, CopyOfAnEmptyBlockLeavesTheClipboardAlone) {
  EditBuffer b, clip;
  Fill(b, {"abc"});
  Fill(clip, {"kept"});
  b.blockStart = {3, 1};
  b.blockEnd = {3, 1};
  EXPECT_TRUE(b.CopyBlockTo(clip));
  EXPECT_EQ(ListOf(clip), (std::vector<std::string>{"kept"}));
}

TEST_F(EditBufferSmallHeapTest, CopyThatRunsOutOfHeapEmptiesTheClipAndReportsIt) {
  EditBuffer b, clip;
  int n = 0;
  while (b.AppendLine("x")) ++n;
  ASSERT_TRUE(b.DeleteLine(1));  // room for one clip line only
  b.blockStart = {1, 1};
  b.blockEnd = {1, 4};
  EXPECT_FALSE(b.CopyBlockTo(clip));
  EXPECT_EQ(b.fault, EditFault::kNoMemory);
  EXPECT_EQ(clip.lineCount, 0);
  EXPECT_EQ(b.lineCount, n - 1);
}

TEST_F(EditBufferTest, PasteCases) {
  struct Case {
    const char* what;
    std::vector<std::string> text;
    std::vector<std::string> clip;
    int line, col;
    std::vector<std::string> result;
    TextPos start, end;
  };
  const Case cases[] = {
      {"one line into a line", {"abcdef"}, {"XY"}, 1, 3, {"abXYcdef"}, {3, 1}, {5, 1}},
      {"past the end of the line pads", {"ab"}, {"X"}, 1, 5, {"ab  X"}, {5, 1}, {6, 1}},
      {"three lines",
       {"abcdef", "z"},
       {"1", "22", "333"},
       1,
       3,
       {"ab1", "22", "333cdef", "z"},
       {3, 1},
       {4, 3}},
      {"two lines below the last appends them", {"a"}, {"P"}, 3, 1, {"a", "", "P"}, {1, 3}, {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditBuffer b, clip;
    Fill(b, c.text);
    Fill(clip, c.clip);
    b.modified = 0;
    ASSERT_TRUE(b.PasteLines(clip, c.line, c.col));
    EXPECT_EQ(ListOf(b), c.result);
    EXPECT_EQ(b.totalLines, static_cast<int>(c.result.size()));
    EXPECT_EQ(b.blockStart, c.start);
    EXPECT_EQ(b.blockEnd, c.end);
    EXPECT_EQ(b.modified, 1);
  }
}

TEST_F(EditBufferTest, PasteThatWouldOverflowALineChangesNothing) {
  EditBuffer b, wide, lines;
  const std::vector<std::string> text = {std::string(100, 'a')};
  Fill(b, text);
  Fill(wide, {std::string(25, 'c')});
  Fill(lines, {std::string(30, 'c'), "mid"});
  b.modified = 0;
  // 49 + 25 + 51 bytes.
  EXPECT_FALSE(b.PasteLines(wide, 1, 50));
  EXPECT_EQ(b.fault, EditFault::kLineTooLong);
  // 99 padding spaces + 30 bytes, on a line that would first be appended.
  EXPECT_FALSE(b.PasteLines(lines, 3, 100));
  EXPECT_EQ(b.fault, EditFault::kLineTooLong);
  EXPECT_EQ(ListOf(b), text);
  EXPECT_EQ(b.modified, 0);
  // Exactly 121 bytes fit.
  EditBuffer fits;
  Fill(fits, {std::string(21, 'c')});
  ASSERT_TRUE(b.PasteLines(fits, 1, 50));
  EXPECT_EQ(b.GetLine(1).size(), 121u);
}

TEST_F(EditBufferSmallHeapTest, PasteWithoutHeapForAllItsLinesChangesNothing) {
  EditBuffer b, clip;
  Fill(clip, {"1", "2", "3"});
  Fill(b, {"abc"});
  EditBuffer filler;
  while (filler.AppendLine("f")) {
  }
  ASSERT_TRUE(filler.DeleteLine(1));  // room for one of the two new lines
  b.modified = 0;
  EXPECT_FALSE(b.PasteLines(clip, 1, 2));
  EXPECT_EQ(b.fault, EditFault::kNoMemory);
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(b.modified, 0);
  ASSERT_TRUE(filler.DeleteLine(1));
  ASSERT_TRUE(b.PasteLines(clip, 1, 2));
  EXPECT_EQ(ListOf(b), (std::vector<std::string>{"a1", "2", "3bc"}));
}

}  // namespace
}  // namespace veltrane::editor
