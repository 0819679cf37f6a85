/*
 * Feeds key characters straight into the calculator's engine, with no window or machine, and
 * compares the text, state, pending operator and accumulator that result. A table of key strings
 * covers the arithmetic as a user sees it; separate tests look at the digit limit, the state
 * changes, the padded display line, the key filter and the number formatting. Each test starts
 * from a new engine, so no case depends on the one before it.
 */
#include "tools/calculator_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrane::tools {
namespace {

// What the display shows, without the padding: the sign (when "-") and the
// digits.
std::string Shown(const CalcEngine& c) {
  return (c.sign == '-' ? std::string("-") : std::string()) + c.digits;
}

// Operators and percent act as they are pressed, so a string need not end in "=": 200+10% already
// shows 220.
std::string PressKeys(const std::string& keys) {
  CalcEngine c;
  for (char k : keys) c.Press(static_cast<uint8_t>(k));
  return Shown(c);
}

// Keys are a C string of single-byte codes, so a case cannot hold byte 0. A hex escape takes in
// the hex digits behind it: a digit or a letter A to F must not directly follow one.
struct Case {
  const char* keys;
  const char* shown;
};

class CalcSequences : public ::testing::TestWithParam<Case> {};

TEST_P(CalcSequences, ShowsTheExpectedNumber) {
  EXPECT_EQ(PressKeys(GetParam().keys), GetParam().shown) << "keys: " << GetParam().keys;
}

// Worked through: 2+3*4= makes 5 at the * and 20 at the =. In 200+10% the percent key turns 10
// into 20, a tenth of 200, and adds it at once. The product 9999999989000000001 has 19 digits;
// with the point and ten decimals that fills 30 cells, while 10^19 would need 31.
INSTANTIATE_TEST_SUITE_P(CalcEngine, CalcSequences,
                         ::testing::Values(
                             // Start-up and typing.
                             Case{"", "0"}, Case{"0007", "7"}, Case{"12.5", "12.5"},
                             Case{".", "0."}, Case{"1.2.3", "1.23"}, Case{"12#&", "12"},
                             // Left to right, immediately.
                             Case{"2+3*4=", "20"}, Case{"2+3+4=", "9"}, Case{"10-2-3=", "5"},
                             Case{"2+3\r", "5"}, Case{"2+3=7", "7"}, Case{"2+3=7+1=", "8"},
                             // Operators in a row replace the pending one; "=" without a new number
                             // changes nothing.
                             Case{"2+*3=", "6"}, Case{"5-=", "5"}, Case{"2+3==", "5"},
                             // Ten decimals, trailing zeros and the point removed.
                             Case{"1/3=", "0.3333333333"}, Case{"2/4=", "0.5"}, Case{"6/3=", "2"},
                             Case{"2/3=", "0.6666666667"},
                             // The shown value, not the exact one, is carried on.
                             Case{"1/3=*3=", "0.9999999999"},
                             // Percent after + and - is a share of the accumulator, after * and /
                             // a hundredth.
                             Case{"200+10%", "220"}, Case{"200-10%", "180"}, Case{"200*10%", "20"},
                             Case{"50/10%", "500"}, Case{"50%", "50"},
                             // One-number keys and their aliases.
                             Case{"9\xFB", "3"}, Case{"9T", "3"}, Case{"3^", "9"}, Case{"3S", "9"},
                             Case{"4@", "0.25"}, Case{"4N", "0.25"}, Case{"4@+1=", "1.25"},
                             // Sign.
                             Case{"_", "-0"}, Case{"\xF1", "-0"}, Case{"_5", "5"}, Case{"5_", "-5"},
                             Case{"05_7", "-57"}, Case{"5_+3=", "-2"}, Case{"5_\xF1", "5"},
                             Case{"2-5=", "-3"},
                             // Delete and Backspace.
                             Case{"7\x08", "0"}, Case{"123\x08", "12"}, Case{"123\x1B\x1B", "1"},
                             Case{"2+3=\x08", "0"}, Case{"1.\x08", "1"},
                             // Clear keeps nothing that matters: "=" is pending afterwards.
                             Case{"5+C3=", "3"}, Case{"12.5_C", "0"},
                             // Errors, and only "C" leaves them.
                             Case{"5/0=", "Error"}, Case{"0@", "Error"}, Case{"9_T", "Error"},
                             Case{"5/0=7+3=_\x08", "Error"}, Case{"5/0=C", "0"},
                             Case{"5/0=C3+4=", "7"}, Case{"8/0\r", "Error"},
                             // Results must fit 30 cells: below 10^19 they do, from 10^19 on not.
                             Case{"999999999*9999999999=", "9999999989000000001"},
                             Case{"9999999999*9999999999=", "Error"}, Case{"9999999999S", "Error"},
                             Case{"1/3=/1000000000000=", "0"},
                             Case{"5000000000/0.0000000001=", "Error"}));

TEST(CalcEngine, TypingStopsAtTwentyNineBytes) {
  CalcEngine c;
  // Forty presses leave 29 digits, because digits may not take the last cell.
  for (int i = 0; i < 40; ++i) c.Press('7');
  EXPECT_EQ(c.digits, std::string(29, '7'));
  c.Press('.');
  EXPECT_EQ(c.digits.size(), 30u) << "the point still fits in the last cell";
  c.Press('1');
  EXPECT_EQ(c.digits.size(), 30u);
}

TEST(CalcEngine, StateAndPendingFollowTheKeys) {
  CalcEngine c;
  EXPECT_EQ(c.state, CalcState::kResult);
  EXPECT_EQ(c.pending, '=');
  c.Press('4');
  EXPECT_EQ(c.state, CalcState::kTyping);
  c.Press('*');
  EXPECT_EQ(c.state, CalcState::kResult);
  EXPECT_EQ(c.pending, '*');
  EXPECT_EQ(c.acc, 4.0L);
  c.Press('_');  // the sign alone does not start a number
  EXPECT_EQ(c.state, CalcState::kResult);
  c.Press('/');
  // No new number was typed, so / replaces * without applying it and the accumulator takes the
  // shown -4; applying * would have given 4 * -4 = -16.
  EXPECT_EQ(c.acc, -4.0L);
  c.Press('0');
  c.Press('=');
  EXPECT_EQ(c.state, CalcState::kError);
  c.Press('C');
  EXPECT_EQ(c.state, CalcState::kResult);
  EXPECT_EQ(c.pending, '=');
  EXPECT_EQ(c.sign, ' ');
}

TEST(CalcEngine, LineRightAlignsWithTheSignJustLeft) {
  CalcEngine c;
  EXPECT_EQ(c.Line(), std::string(29, ' ') + "0");
  c.Press('_');
  EXPECT_EQ(c.Line(), std::string(28, ' ') + "-0");
  c.Press('1');
  c.Press('.');
  c.Press('5');
  // The first digit after a lone sign starts a new number, so the minus of "-0" is gone.
  EXPECT_EQ(c.Line(), std::string(27, ' ') + "1.5");
  c.Press('/');
  c.Press('0');
  c.Press('=');
  EXPECT_EQ(c.Line(), std::string(25, ' ') + "Error");
  // A new engine, because the first one is in the error state and would ignore the digits.
  CalcEngine wide;
  for (int i = 0; i < 29; ++i) wide.Press('9');
  wide.Press('_');
  EXPECT_EQ(wide.Line(), "-" + std::string(29, '9'));
  EXPECT_EQ(wide.Line().size(), 30u);
}

TEST(CalcEngine, KeyboardKeysAndUpperCase) {
  for (int ch :
       std::initializer_list<int>{'C', 0x1B, '%', 0xF1, 0xFB, '0', '5', '9', '/', '^', '*',  '@',
                                  '-', '#',  '.', '=',  '+',  '&', '_', 'T', 'S', 'N', 0x0D, 0x08})
    EXPECT_TRUE(IsCalcKey(static_cast<uint8_t>(ch))) << ch;
  // Lower-case letters are refused here, so a typed character has to go through CalcUpper first.
  for (int ch : std::initializer_list<int>{'c', 't', 'A', 'X', ' ', 0x00, 0x09, 0xE0, 0xF2, ','})
    EXPECT_FALSE(IsCalcKey(static_cast<uint8_t>(ch))) << ch;
  EXPECT_EQ(CalcUpper('c'), 'C');
  EXPECT_EQ(CalcUpper('t'), 'T');
  EXPECT_EQ(CalcUpper('5'), '5');
  EXPECT_EQ(CalcUpper(0xFB), 0xFB);
}

// The ten decimals keep their zeros, and there is no length limit at this level: 10^19 gives 20
// digits, a point and ten decimals, 31 characters, one more than the display holds.
TEST(CalcEngine, FormatsWithTenDecimals) {
  EXPECT_EQ(FormatFixed10(0), "0.0000000000");
  EXPECT_EQ(FormatFixed10(-2.5L), "-2.5000000000");
  EXPECT_EQ(FormatFixed10(1.0L / 3), "0.3333333333");
  EXPECT_EQ(FormatFixed10(1e19L), "10000000000000000000.0000000000");
}

}  // namespace
}  // namespace veltrane::tools
