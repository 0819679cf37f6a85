#include "platform/dos_wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrane::platform {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class WildcardTable : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTable, Matches) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches)
      << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    DosWildcard, WildcardTable,
    ::testing::Values(
        // Star on the extension, any case.
        WildcardCase{"*.ASM", "MAIN.ASM", true}, WildcardCase{"*.ASM", "main.asm", true},
        WildcardCase{"*.asm", "Main.Asm", true}, WildcardCase{"*.ASM", "MAIN.INC", false},
        WildcardCase{"*.ASM", "MAIN", false}, WildcardCase{"*.ASM", "MAIN.ASMX", false},
        // "?" is one byte, or nothing once the part has ended.
        WildcardCase{"A?C.*", "ABC.TXT", true}, WildcardCase{"A?C.*", "AC.TXT", false},
        WildcardCase{"A?C.*", "ABBC.TXT", false}, WildcardCase{"FOO?", "FOO", true},
        WildcardCase{"FOO?", "FOOD", true}, WildcardCase{"FOO?", "FOODS", false},
        WildcardCase{"*.AS?", "X.AS", true}, WildcardCase{"*.AS?", "X.ASM", true},
        WildcardCase{"??.*", "A.B", true}, WildcardCase{"?", "", true},
        // "*.*" takes everything; "*" alone only names without extension.
        WildcardCase{"*.*", "README", true}, WildcardCase{"*.*", "A.B", true},
        WildcardCase{"*", "README", true}, WildcardCase{"*", "README.TXT", false},
        // What follows "*" in its part is ignored, as DOS does.
        WildcardCase{"A*Z.TXT", "ABC.TXT", true}, WildcardCase{"A*.T*Q", "AB.TXT", true},
        // Exact names, and no extension meaning an empty one.
        WildcardCase{"FOO", "FOO", true}, WildcardCase{"FOO", "FOO.ASM", false},
        WildcardCase{"FOO.", "FOO", true}, WildcardCase{"FOO.ASM", "foo.asm", true},
        // Host long names split at their last dot.
        WildcardCase{"*.GZ", "archive.tar.gz", true},
        WildcardCase{"*.TAR", "archive.tar.gz", false},
        WildcardCase{"ARCHIVE.*", "archive.tar.gz", false},
        WildcardCase{"ARCHIVE.TAR.*", "archive.tar.gz", true},
        WildcardCase{"*.*", "a long name.text", true},
        // Dot files have an empty name part.
        WildcardCase{"*.*", ".profile", true}, WildcardCase{"*", ".profile", false},
        // "." and ".." are whole names without extension.
        WildcardCase{"*.*", ".", true}, WildcardCase{"*.*", "..", true},
        WildcardCase{"*", "..", true}, WildcardCase{"*.ASM", "..", false},
        WildcardCase{"A*", "..", false},
        // GB2312 bytes compare exactly; "?" takes one byte of them.
        WildcardCase{"\xD6\xD0*.ASM", "\xD6\xD0\xCE\xC4.asm", true},
        WildcardCase{"\xD6?.ASM", "\xD6\xD0.asm", true},
        WildcardCase{"\xD6\xD1.ASM", "\xD6\xD0.asm", false}));

TEST(DosWildcard, SplitsAtTheLastDot) {
  EXPECT_EQ(SplitNameExt("A.B.C"), (std::pair<std::string_view, std::string_view>{"A.B", "C"}));
  EXPECT_EQ(SplitNameExt("NOEXT"), (std::pair<std::string_view, std::string_view>{"NOEXT", ""}));
  EXPECT_EQ(SplitNameExt(".."), (std::pair<std::string_view, std::string_view>{"..", ""}));
}

}  // namespace
}  // namespace veltrane::platform
