// Which line of the source the assembler's error file points at first.
#include "app/assemble_command.h"

#include <gtest/gtest.h>

namespace veltrane::app {
namespace {

struct ErrorLineCase {
  const char* errors;
  const char* source;
  int line;
};

class FirstErrorLineOf : public ::testing::TestWithParam<ErrorLineCase> {};

TEST_P(FirstErrorLineOf, TheErrorText) {
  const ErrorLineCase& c = GetParam();
  EXPECT_EQ(FirstErrorLine(c.errors, c.source), c.line) << c.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstErrorLineOf,
    ::testing::Values(
        ErrorLineCase{"/home/u/work/PROG.ASM:12: error: undefined symbol 'X'\n"
                      "/home/u/work/PROG.ASM:3: error: missing operand\n",
                      "C:\\WORK\\PROG.ASM", 12},
        // The name is compared without regard to case.
        ErrorLineCase{"/w/prog.asm:7: warning: unknown OPT option 'q'\n", "C:\\PROG.ASM", 7},
        // Lines of an included file and other text are passed over.
        ErrorLineCase{"AS11 says hello\n/w/DEFS.INC:2: error: bad label '1X'\n"
                      "/w/PROG.ASM:40: error: unknown instruction 'FOO'\n",
                      "C:\\PROG.ASM", 40},
        ErrorLineCase{"C:\\SRC\\PROG.ASM:5: error: x\r\n", "C:\\SRC\\PROG.ASM", 5},
        // The summary and a file-level error name no line.
        ErrorLineCase{"/w/PROG.ASM: error: cannot open source file\n"
                      "/w/PROG.ASM: 1 error, 0 warnings\n",
                      "C:\\PROG.ASM", 0},
        ErrorLineCase{"", "C:\\PROG.ASM", 0},
        ErrorLineCase{"/w/OTHER.ASM:3: error: x\n", "C:\\PROG.ASM", 0},
        ErrorLineCase{"/w/PROG.ASM:0: error: x\n/w/PROG.ASM:9: error: y\n", "C:\\PROG.ASM", 9},
        ErrorLineCase{"/w/PROG.ASM:99999999999999: error: x\n", "C:\\PROG.ASM", 0}));

}  // namespace
}  // namespace veltrane::app
