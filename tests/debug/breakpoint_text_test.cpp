// Breakpoints in the settings file's words and in the list's, and the
// conditions a breakpoint may carry.
#include <gtest/gtest.h>

#include "debug/breakpoint.h"
#include "debug/condition.h"
#include "sim11/chip.h"

namespace veltrane::debug {
namespace {

TEST(BreakpointValue, EveryKindReadsBackAsItWasWritten) {
  for (const char* value :
       {"12", "12, off", "30, if A=$20, pass 3", "at $E010", "at START, if X>$1000",
        "read $0040", "write $0100-$0103, pass 2", "change COUNT, off", "interrupt SCI",
        "interrupt TOF, if [$0040]=1"}) {
    std::string error;
    const std::optional<Breakpoint> b = ParseBreakpointValue(value, "C:\\P.ASM", error);
    ASSERT_TRUE(b.has_value()) << value << ": " << error;
    EXPECT_EQ(b->file, "C:\\P.ASM");
    EXPECT_EQ(BreakpointValue(*b), value);
  }
}

TEST(BreakpointValue, WhatIsNotABreakpointSaysWhy) {
  for (const char* value : {"", "0", "-3", "at", "jump $E000", "interrupt NMI", "12, pass x",
                            "12, pass 3x", "12, pass 99999999999", "12, later"}) {
    std::string error;
    EXPECT_FALSE(ParseBreakpointValue(value, "C:\\P.ASM", error).has_value()) << value;
    EXPECT_NE(error, "") << value;
  }
}

TEST(BreakpointValue, TheListNamesTheFileOrTheAddress) {
  std::string error;
  EXPECT_EQ(WhereText(*ParseBreakpointValue("12", "C:\\SRC\\PROG.ASM", error)), "PROG.ASM:12");
  EXPECT_EQ(WhereText(*ParseBreakpointValue("write $0100-$0101", "C:\\P.ASM", error)),
            "write $0100-$0101");
  EXPECT_EQ(WhereText(*ParseBreakpointValue("interrupt oc2", "C:\\P.ASM", error)),
            "interrupt OC2");
}

TEST(ValueText, NumbersInEveryFormAndSymbols) {
  const SymbolLookup symbols = [](std::string_view name) -> std::optional<uint16_t> {
    if (name == "COUNT") return 0x40;
    return std::nullopt;
  };
  EXPECT_EQ(ParseValue("$1F", symbols), 0x1Fu);
  EXPECT_EQ(ParseValue("0x1f", symbols), 0x1Fu);
  EXPECT_EQ(ParseValue("%101", symbols), 5u);
  EXPECT_EQ(ParseValue(" 42 ", symbols), 42u);
  EXPECT_EQ(ParseValue("'A'", symbols), 0x41u);
  EXPECT_EQ(ParseValue("COUNT", symbols), 0x40u);
  EXPECT_EQ(ParseValue("NONE", symbols), std::nullopt);
  EXPECT_EQ(ParseValue("$G", symbols), std::nullopt);
  EXPECT_EQ(ParseValue("12ab", symbols), std::nullopt);
}

TEST(ConditionText, HoldsAsTheRegistersFlagsAndMemorySay) {
  sim11::Chip chip(sim11::ProfileE9(), sim11::OperatingMode::kExpanded);
  chip.Reset();
  sim11::Registers& r = chip.Regs();
  r.a = 0x20;
  r.b = 0x05;
  r.x = 0x1001;
  r.y = 0x0002;
  r.sp = 0x01F0;
  r.pc = 0xE010;
  r.ccr = 0xD4;  // S X I Z
  chip.Load(0x0040, 7);
  const SymbolLookup symbols = [](std::string_view name) -> std::optional<uint16_t> {
    if (name == "COUNT") return 0x40;
    return std::nullopt;
  };
  struct Case {
    const char* text;
    bool holds;
  };
  for (const Case c :
       {Case{"A=$20", true}, Case{"a==32", true}, Case{"A!=$20", false}, Case{"X>$1000", true},
        Case{"X<$1000", false}, Case{"D=$2005", true}, Case{"Y<=2", true}, Case{"SP>=$01F1", false},
        Case{"PC<>$E010", false}, Case{"CCR=$D4", true}, Case{"Z=1", true}, Case{"C=1", false},
        Case{"I=1 && N=0", true}, Case{"[COUNT]=7", true}, Case{"[$0041]=0", true},
        Case{"A=1 || B=5", true}, Case{"A=1 || B=4 && X>0", false},
        Case{"A=$20 && B=4 || Y=2", true}, Case{"B='A'", false}, Case{"5=B", true}}) {
    std::string error;
    const std::optional<Condition> cond = Condition::Parse(c.text, symbols, error);
    ASSERT_TRUE(cond.has_value()) << c.text << ": " << error;
    EXPECT_EQ(cond->Holds(chip), c.holds) << c.text;
  }
}

TEST(ConditionText, WhatIsNotAConditionSaysWhy) {
  for (const char* text : {"", "A", "A=", "A=$20 &", "A=$20 B=1", "[COUNT=1", "[NONE]=1",
                           "Q=1", "A=>5", "A=$20 && "}) {
    std::string error;
    EXPECT_FALSE(Condition::Parse(text, nullptr, error).has_value()) << text;
    EXPECT_NE(error, "") << text;
  }
}

}  // namespace
}  // namespace veltrane::debug
