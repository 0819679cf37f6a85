// Topic search: the word under the cursor in the spellings AS11 takes, and
// where each leads; the symbols of an AS11 listing; the Index's narrowing.
#include "help/topic_search.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "help/help_support.h"
#include "help/index_dialog.h"
#include "support/scratch_dir.h"

namespace veltrane::help {
namespace {

using testing::BuiltHelp;
using testing::Lower;

TEST(TopicSearch, TheWordUnderTheCursor) {
  struct Case {
    const char* line;
    int column;
    const char* word;
    const char* previous;
    const char* next;
    bool operation;
  };
  const Case cases[] = {
      {"        LDAA  #$10", 9, "LDAA", "", "", true},
      {"        LDAA  #$10", 12, "LDAA", "", "", true},
      {"        LDAA  #$10", 13, "LDAA", "", "", true},  // just past its end
      {"        LDAA  #$10", 17, "$10", "", "", false},
      {"        lda a #1", 10, "lda", "", "a", true},
      {"        lda a #1", 13, "a", "lda", "", false},
      {"LOOP    BRA   LOOP", 2, "LOOP", "", "BRA", false},
      {"LOOP    BRA   LOOP", 16, "LOOP", "BRA", "", false},
      {"        STAA  $102F,X", 16, "$102F", "STAA", "", false},
      {"* LDAA in a comment", 3, "LDAA", "", "in", false},
      {"", 1, "", "", "", false},
      {"        NOP", 3, "", "", "", false},
      // A C-preprocessor directive from column 1 keeps its "#".
      {"#ifdef DEBUG", 1, "#ifdef", "", "DEBUG", true},
      {"#ifdef DEBUG", 4, "#ifdef", "", "DEBUG", true},
      {"#ifdef DEBUG", 9, "DEBUG", "#ifdef", "", false},
      {"#include \"R.INC\"", 7, "#include", "", "", true},
      {"  #endif", 4, "endif", "", "", true},
      {"L1 #if", 5, "if", "", "", true},
  };
  for (const Case& c : cases) {
    const CursorWord w = WordAt(c.line, c.column);
    EXPECT_EQ(w.word, c.word) << c.line << " @" << c.column;
    EXPECT_EQ(w.previous, c.previous) << c.line << " @" << c.column;
    EXPECT_EQ(w.next, c.next) << c.line << " @" << c.column;
    EXPECT_EQ(w.operation, c.operation) << c.line << " @" << c.column;
  }
}

TEST(TopicSearch, EachCursorPositionLeadsToItsTopic) {
  const std::vector<ListedSymbol> symbols = {{"LOOP", 0xE003, 7, "LOOP    BRA   LOOP"},
                                             {"BAUD", 0x0040, 3, "BAUD    EQU   $40"}};
  struct Case {
    const char* line;
    int column;
    const char* topic;  // "" for the Index
    const char* near;
  };
  const Case cases[] = {
      {"        LDAA  #$10", 10, "ins-ldaa", ""},
      {"        ldaa  #$10", 10, "ins-ldaa", ""},
      {"        lda a #1", 9, "ins-ldaa", ""},
      {"        lda a #1", 13, "ins-ldaa", ""},
      {"        CLR B", 9, "ins-clrb", ""},
      {"        CLR   COUNT", 9, "ins-clr", ""},
      {"        LSL   0,X", 9, "ins-asl", ""},
      {"        bhs   BIG", 9, "ins-bcc", ""},
      {"WAIT    BRSET $2E,X #$20 WAIT", 10, "ins-brset", ""},
      {"        ldy   #1", 10, "ins-ldy", ""},
      {"TABLE   FCB   1,2", 10, "dir-fcb", ""},
      {"        org   $E000", 9, "dir-org", ""},
      {"        BSZ   4", 9, "dir-zmb", ""},
      {"        LDAA  SCDR", 16, "reg-scdr", ""},
      {"        STAA  $102F", 16, "reg-scdr", ""},
      {"        LDD   $100F", 16, "reg-tcnt", ""},
      {"        LDAA  tflg1", 16, "reg-tflg1", ""},
      {"LOOP    BRA   LOOP", 16, "symbol:LOOP", ""},
      {"LOOP    BRA   LOOP", 1, "symbol:LOOP", ""},
      // The program's own BAUD comes before the register of that name.
      {"        LDAA  BAUD", 16, "symbol:BAUD", ""},
      {"        LDAA  FOO", 16, "", "FOO"},
      {"        LDAA  $2F", 16, "", "$2F"},
      {"", 1, "", ""},
      {"* ldaa", 4, "ins-ldaa", ""},
  };
  for (const Case& c : cases) {
    const SearchResult r = SearchTopic(BuiltHelp(), WordAt(c.line, c.column), symbols, "P.LST");
    if (*c.topic == '\0') {
      EXPECT_FALSE(r.topic) << c.line << " @" << c.column << " found " << r.topic->id;
      EXPECT_EQ(r.near, c.near) << c.line;
    } else {
      ASSERT_TRUE(r.topic) << c.line << " @" << c.column;
      EXPECT_EQ(r.topic->id, c.topic) << c.line << " @" << c.column;
    }
  }
}

// The directive spellings of other assemblers and of the C preprocessor,
// and the conditional ones, each where a source has it.
TEST(TopicSearch, EachDirectiveSpellingLeadsToItsTopic) {
  struct Case {
    const char* line;
    int column;
    const char* topic;
  };
  const Case cases[] = {
      {"MSG     DB    'Hi',0", 10, "dir-fcb"},
      {"        dc.b  1, 2", 10, "dir-fcb"},
      {"        DW    START", 10, "dir-fdb"},
      {"        DC.W  1", 13, "dir-fdb"},
      {"BUF     DS    16", 9, "dir-rmb"},
      {"        ds.b  1", 10, "dir-rmb"},
      {"        DS.W  4", 10, "dir-rmb"},
      {"        IF    N == 1", 9, "dir-if"},
      {"L1      if    N", 10, "dir-if"},
      {"        IFNE  DEBUG", 9, "dir-if"},
      {"#if N > 1", 1, "dir-if"},
      {"        IFEQ  N", 9, "dir-ifeq"},
      {"        IFGT  N", 9, "dir-ifeq"},
      {"        IFGE  N", 9, "dir-ifeq"},
      {"        IFLT  N", 9, "dir-ifeq"},
      {"        IFLE  N", 9, "dir-ifeq"},
      {"        IFDEF DEBUG", 9, "dir-ifdef"},
      {"        ifndef DEBUG", 9, "dir-ifdef"},
      {"#ifdef DEBUG", 2, "dir-ifdef"},
      {"#ifndef REGS", 5, "dir-ifdef"},
      {"        ELSEIF N == 2", 9, "dir-elseif"},
      {"#elif N == 2", 3, "dir-elseif"},
      {"        ELSE IF N == 3", 9, "dir-else"},
      {"        ELSE IF N == 3", 14, "dir-if"},
      {"        ELSE", 12, "dir-else"},
      {"#else", 1, "dir-else"},
      {"        ENDIF", 9, "dir-endif"},
      {"        ENDC", 9, "dir-endif"},
      {"#endif", 6, "dir-endif"},
      {"        REPEAT 3", 9, "dir-repeat"},
      {"        REPT  4", 9, "dir-repeat"},
      {"        ENDR", 9, "dir-endr"},
      {"        INCLUDE ..\\INC\\REGS.INC", 9, "dir-include"},
      {"#include <regs.inc>", 1, "dir-include"},
      {"        END   start of the program", 9, "dir-end"},
      {"        OPT   D", 9, "dir-opt"},
  };
  for (const Case& c : cases) {
    const SearchResult r = SearchTopic(BuiltHelp(), WordAt(c.line, c.column), {}, "P.LST");
    ASSERT_TRUE(r.topic) << c.line << " @" << c.column << " near " << r.near;
    EXPECT_EQ(r.topic->id, c.topic) << c.line << " @" << c.column;
  }
  // And every spelling the directive topics name, in either case, in the
  // operation field (a "#" one from column 1).
  int spellings = 0;
  for (const Topic& t : BuiltHelp().Topics()) {
    if (t.id.rfind("dir-", 0) != 0) continue;
    for (const std::string& key : t.keys)
      for (const std::string& spelling : {key, Lower(key)}) {
        ++spellings;
        const std::string line = (key[0] == '#' ? "" : "        ") + spelling + "  1";
        const SearchResult r = SearchTopic(BuiltHelp(), WordAt(line, key[0] == '#' ? 1 : 9), {}, "P.LST");
        ASSERT_TRUE(r.topic) << line;
        EXPECT_EQ(r.topic->id, t.id) << line;
      }
  }
  EXPECT_GT(spellings, 0);
}

TEST(TopicSearch, ASymbolTopicGivesItsValueAndDefiningLine) {
  const Topic t = SymbolTopic({"LOOP", 0xE003, 7, "LOOP    BRA   LOOP"}, "P.LST");
  const std::string text = testing::TopicText(t);
  EXPECT_EQ(t.title, "LOOP = $E003");
  EXPECT_NE(text.find("57347"), std::string::npos);
  EXPECT_NE(text.find("LOOP    BRA   LOOP"), std::string::npos);
  EXPECT_NE(text.find("P.LST"), std::string::npos);
}

// A listing written by the AS11 of the build, with and without cycles and
// the symbol table.
std::string Listing(const std::string& source, const std::string& options) {
  const test_support::ScratchDir dir;
  dir.Write("P.ASM", source);
  const std::string cmd = std::string(VELTRANE_BUILD_DIR) + "/AS11 " + (dir / "P.ASM").string() +
                          " -l " + options + " > /dev/null 2>&1";
  std::system(cmd.c_str());
  return test_support::Slurp(dir / "P.LST");
}

TEST(TopicSearch, TheSymbolsOfAnAs11Listing) {
  const std::string source =
      "REGS    EQU   $1000\n"
      "N       SET   3\n"
      "        ORG   $E000\n"
      "START:  LDX   #REGS\n"
      "LOOP    BRCLR $2E,X #$80 LOOP\n"
      "        BRA   START\n"
      "* a comment\n"
      "MSG     FCC   'HELLO'\n"
      "        END   START\n";
  for (const char* options : {"", "-c", "-s", "-c -s"}) {
    const std::string listing = Listing(source, options);
    ASSERT_FALSE(listing.empty()) << options;
    const std::vector<ListedSymbol> symbols = ListingSymbols(listing);
    ASSERT_EQ(symbols.size(), 5u) << options << "\n" << listing;
    const struct {
      const char* name;
      uint16_t value;
      int line;
    } expected[] = {{"REGS", 0x1000, 1}, {"N", 3, 2}, {"START", 0xE000, 4},
                    {"LOOP", 0xE003, 5}, {"MSG", 0xE009, 8}};
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(symbols[i].name, expected[i].name) << options;
      EXPECT_EQ(symbols[i].value, expected[i].value) << options << " " << expected[i].name;
      EXPECT_EQ(symbols[i].line, expected[i].line) << options;
    }
    EXPECT_EQ(symbols[3].source, "LOOP    BRCLR $2E,X #$80 LOOP") << options;
  }
}

TEST(TopicSearch, TheListingBesideASource) {
  EXPECT_EQ(ListingNameFor("C:\\WORK\\PROG.ASM"), "C:\\WORK\\PROG.LST");
  EXPECT_EQ(ListingNameFor("prog.asm"), "prog.lst");
  EXPECT_EQ(ListingNameFor("C:\\V1.0\\PROG"), "C:\\V1.0\\PROG.LST");
}

TEST(TopicSearch, QuickFactsOfAMnemonic) {
  EXPECT_EQ(QuickFacts(WordAt("        lda a #1", 9)).rfind("LDAA ", 0), 0u);
  const std::string ldy = QuickFacts(WordAt("        LDY   #1", 9));
  EXPECT_NE(ldy.find("# 4/4"), std::string::npos) << ldy;
  EXPECT_NE(ldy.find(",Y 3/6"), std::string::npos) << ldy;
  EXPECT_NE(ldy.find("SXHINZVC ----**0-"), std::string::npos) << ldy;
  EXPECT_EQ(QuickFacts(WordAt("        FCB   1", 9)), "");
  EXPECT_EQ(QuickFacts(WordAt("", 1)), "");
}

TEST(HelpIndex, TypingNarrowsToBeginningsThenInsides) {
  const std::vector<std::string> titles = {"ABA add", "ADDA add", "CLRA", "LDAA load", "Load map",
                                           "STAA"};
  struct Case {
    const char* typed;
    std::vector<size_t> listed;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5}}, {"ld", {3}},       {"load", {4, 3}},
      {"AA", {3, 5}},           {"add", {1, 0}},   {"xyz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NarrowIndex(titles, c.typed), c.listed) << c.typed;
  // A topic's search words find it too, after the titles that begin so.
  const std::vector<std::string> words = {"ABA", "ADDA", "CLRA", "LDAA", "MAP ERRORS", "STAA"};
  EXPECT_EQ(NarrowIndex(titles, "err", words), (std::vector<size_t>{4}));
  EXPECT_EQ(NarrowIndex(titles, "rors", words), (std::vector<size_t>{}));
  EXPECT_EQ(NarrowIndex(titles, "ma", words), (std::vector<size_t>{4}));
  EXPECT_EQ(NarrowIndex(titles, "st", words), (std::vector<size_t>{5}));
  EXPECT_EQ(NearestEntry(titles, "b"), 2u);
  EXPECT_EQ(NearestEntry(titles, "ldab"), 4u);
  EXPECT_EQ(NearestEntry(titles, "zz"), 5u);
}

}  // namespace
}  // namespace veltrane::help
