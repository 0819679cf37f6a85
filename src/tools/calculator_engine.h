// The calculator's arithmetic, apart from any drawing: the number being
// typed or shown, its sign, the pending operator and the accumulator, and
// what each key does to them. It computes immediately, left to right, like a
// pocket calculator: an operator key applies the pending operator to the
// accumulator and the number just entered.
#pragma once

#include <cstdint>
#include <string>

namespace veltrane::tools {

// Key characters the calculator understands (PC character set).
namespace calc_key {
constexpr uint8_t kClear = 'C';
constexpr uint8_t kDelete = 0x1B;  // left arrow on its key; Esc on the keyboard
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kPercent = '%';
constexpr uint8_t kChangeSign = 0xF1;  // plus-minus sign
constexpr uint8_t kSquareRoot = 0xFB;  // square-root sign
constexpr uint8_t kSquare = '^';
constexpr uint8_t kReciprocal = '@';
constexpr uint8_t kPoint = '.';
constexpr uint8_t kEquals = '=';
constexpr uint8_t kHash = '#';       // no effect
constexpr uint8_t kAmpersand = '&';  // no effect
// Keyboard aliases.
constexpr uint8_t kSignAlias = '_';
constexpr uint8_t kRootAlias = 'T';
constexpr uint8_t kSquareAlias = 'S';
constexpr uint8_t kReciprocalAlias = 'N';
}  // namespace calc_key

enum class CalcState : int16_t {
  kError = 10,   // "Error" is shown; only the clear key leaves
  kResult = 11,  // a result (or the first 0) is shown; a digit starts a new number
  kTyping = 12,  // a number is being typed
};

// a..z to A..Z, every other byte unchanged.
uint8_t CalcUpper(uint8_t ch);
// The characters the display takes from the keyboard (after CalcUpper).
bool IsCalcKey(uint8_t ch);
// Fixed-point with 10 decimals, as the display first renders a value.
std::string FormatFixed10(long double v);

class CalcEngine {
 public:
  static constexpr int kDefaultWidth = 30;

  explicit CalcEngine(int width = kDefaultWidth);

  // One key. Characters the calculator does not know change nothing.
  void Press(uint8_t ch);
  // The clear key: 0, positive, "=" pending. The accumulator is kept: the
  // next operator overwrites it before it is used.
  void Clear();

  // The number read from `sign` and `digits` ("Error" reads as 0).
  long double Value() const;
  // The `width` cells of the display: digits right-aligned, the sign in the
  // cell just left of them, spaces before.
  std::string Line() const;

  int16_t width;
  CalcState state = CalcState::kResult;
  std::string digits;  // at most `width` bytes: digits and at most one "."
  uint8_t sign = ' ';  // ' ' or '-'
  uint8_t pending = calc_key::kEquals;
  long double acc = 0;

 private:
  void StartNumber();
  void AppendDigit(uint8_t ch);
  void DeleteLast();
  void Operator(uint8_t key);
  void ShowNumber(long double v);
  void ShowError();
};

}  // namespace veltrane::tools
