// The help file's bytes: what is written reads back the same, and a file
// that is not whole or not a help file is refused as a whole.
#include "help/help_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrane::help {
namespace {

std::vector<Topic> Fixture() {
  Topic a;
  a.id = "one";
  a.title = "One \xD2\xBB";  // GB2312 bytes pass as they are
  a.keys = {"ONE", "$1000"};
  a.blocks.push_back(Block{BlockKind::kHeading, 1, 0, {{Span{SpanStyle::kPlain, "One", ""}}}});
  a.blocks.push_back(Block{BlockKind::kParagraph, 0, 0,
                           {{Span{SpanStyle::kPlain, "see ", ""},
                             Span{SpanStyle::kLink, "two", "two"},
                             Span{SpanStyle::kCode, "LDAA #1", ""}}}});
  a.blocks.push_back(Block{BlockKind::kTable, 0, 2,
                           {{Span{SpanStyle::kPlain, "h1", ""}},
                            {Span{SpanStyle::kPlain, "h2", ""}},
                            {Span{SpanStyle::kStrong, "c1", ""}},
                            {}}});
  Topic b;
  b.id = "two";
  b.title = "Two";
  b.blocks.push_back(Block{BlockKind::kRule, 0, 0, {}});
  return {a, b};
}

TEST(HelpFormat, TopicsReadBackAsTheyWereWritten) {
  const DecodedHelp d = DecodeHelp(EncodeHelp(Fixture()));
  ASSERT_EQ(d.fault, HelpFault::kNone);
  EXPECT_TRUE(d.topics == Fixture());
}

TEST(HelpFormat, AFileThatIsNotWholeOrNotHelpIsRefusedWhole) {
  const std::string good = EncodeHelp(Fixture());
  struct Case {
    const char* what;
    std::string bytes;
    HelpFault fault;
  };
  std::string flipped = good;
  flipped[flipped.size() / 2 + kHeaderBytes / 2] ^= 0x10;
  std::string wrongFormat = good;
  wrongFormat[8] = 2;
  std::string moreTopics = good;
  moreTopics[9] = 3;  // the count says three; the payload holds two
  std::string longer = good + "x";
  const std::vector<Case> cases = {
      {"empty", "", HelpFault::kNotHelp},
      {"another file", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'), HelpFault::kNotHelp},
      {"another format", wrongFormat, HelpFault::kNotHelp},
      {"header only", good.substr(0, kHeaderBytes), HelpFault::kDamaged},
      {"cut short", good.substr(0, good.size() - 5), HelpFault::kDamaged},
      {"a byte changed", flipped, HelpFault::kDamaged},
      {"a byte more", longer, HelpFault::kDamaged},
      {"a wrong count", moreTopics, HelpFault::kDamaged},
  };
  for (const Case& c : cases) {
    const DecodedHelp d = DecodeHelp(c.bytes);
    EXPECT_EQ(d.fault, c.fault) << c.what;
    EXPECT_TRUE(d.topics.empty()) << c.what;
  }
}

}  // namespace
}  // namespace veltrane::help
