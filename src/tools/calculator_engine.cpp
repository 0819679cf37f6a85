/*
 * Runs a pocket calculator one key at a time. Press maps aliases to their main keys, then edits
 * the typed digits, applies a one-number function or hands the key to Operator, which combines the
 * accumulator with the entered number. The displayed text is itself the working value: Value
 * parses it back and ShowNumber writes it, so results carry on at display precision. The state
 * decides whether a digit extends the number or starts a new one, and an error locks out every key
 * but clear.
 */
#include "tools/calculator_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace veltrane::tools {

namespace {

constexpr std::string_view kErrorText = "Error";
// Every key the display takes from the keyboard; the digits are added apart.
constexpr std::string_view kKeyboardKeys = "C\x1B%\xF1\xFB/^*@-#.=+&_TSN\r\x08";

bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

uint8_t CalcUpper(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

bool IsCalcKey(uint8_t ch) {
  return IsDigit(ch) ||
         (ch != 0 && kKeyboardKeys.find(static_cast<char>(ch)) != std::string_view::npos);
}

std::string FormatFixed10(long double v) {
  // Room for any finite long double in fixed notation (up to ~4933 digits).
  char buffer[5000];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 10);
  if (r.ec != std::errc()) return std::string(kErrorText);
  return std::string(buffer, r.ptr);
}

CalcEngine::CalcEngine(int width_) : width(static_cast<int16_t>(width_)) { Clear(); }

void CalcEngine::Clear() {
  state = CalcState::kResult;
  digits = "0";
  sign = ' ';
  pending = calc_key::kEquals;
}

long double CalcEngine::Value() const {
  long double v = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (r.ec != std::errc()) v = 0;
  return sign == '-' ? -v : v;
}

// With 30 cells and digits "12.5", the digits fill cells 26 to 29 (from 0) and the sign goes in
// cell 25.
std::string CalcEngine::Line() const {
  std::string line(static_cast<size_t>(width), ' ');
  const size_t n = std::min(digits.size(), line.size());
  const size_t start = line.size() - n;
  line.replace(start, n, digits, digits.size() - n, n);
  // A number filling every cell leaves no room for its sign.
  if (start > 0) line[start - 1] = static_cast<char>(sign);
  return line;
}

// Does nothing while a number is being typed. After a result it begins again from 0 but keeps the
// accumulator and the pending operator, which the new number will need.
void CalcEngine::StartNumber() {
  if (state != CalcState::kResult) return;
  state = CalcState::kTyping;
  digits = "0";
  sign = ' ';
}

void CalcEngine::AppendDigit(uint8_t ch) {
  StartNumber();
  // The lone 0 is a placeholder, so 0 then 7 gives "7"; "0." is not equal to it and keeps its
  // zero.
  if (digits == "0") digits.clear();
  // Digits stop one cell short of the width, leaving room for a point typed last.
  if (static_cast<int>(digits.size()) < width - 1) digits += static_cast<char>(ch);
}

// On a result this replaces the whole number with 0: 12, +, backspace, = computes 12 + 0.
void CalcEngine::DeleteLast() {
  StartNumber();
  if (digits.size() <= 1)
    digits = "0";
  else
    digits.pop_back();
}

void CalcEngine::ShowError() {
  state = CalcState::kError;
  digits = kErrorText;
  sign = ' ';
}

// Sets digits and sign, and changes the state only on an error, so callers must set kResult
// beforehand, not afterwards.
void CalcEngine::ShowNumber(long double v) {
  if (!std::isfinite(v)) {
    ShowError();
    return;
  }
  std::string s = FormatFixed10(v);
  sign = ' ';
  if (!s.empty() && s.front() == '-') {
    sign = '-';
    s.erase(0, 1);
  }
  // Measured before the zeros are trimmed. At width 30 the point and decimals take 11 cells,
  // leaving 19 for the whole part, so a result of 10 to the 19th shows the error.
  if (static_cast<int>(s.size()) > width) {
    ShowError();
    return;
  }
  // Fixed notation always has the point, so the zeros stop at it.
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  digits = s;
}

// For 2 + 3 * 4 =, "+" stores 2, "*" shows and stores 5, and "=" shows 20.
void CalcEngine::Operator(uint8_t key) {
  using namespace calc_key;
  if (state == CalcState::kTyping) {
    state = CalcState::kResult;
    long double x = Value();
    // After + or - the percentage is taken of the accumulator: 200 + 10 % makes x 20 and shows
    // 220. After * or / it is a plain fraction: 200 * 10 % multiplies by 0.1 and shows 20.
    if (key == kPercent) {
      if (pending == '+' || pending == '-')
        x = acc * x / 100;
      else if (pending == '*' || pending == '/')
        x = x / 100;
    }
    switch (pending) {
      case '+':
        ShowNumber(acc + x);
        break;
      case '-':
        ShowNumber(acc - x);
        break;
      case '*':
        ShowNumber(acc * x);
        break;
      case '/':
        if (x == 0)
          ShowError();
        else
          ShowNumber(acc / x);
        break;
      default:  // "=", Enter, "%" and the one-number keys leave the number as it is
        break;
    }
  }
  // Operators pressed one after another only replace the pending one.
  pending = key;
  // Read back from the display, so the accumulator holds the rounded number: 1 / 3 * 3 = shows
  // 0.9999999999. This also picks up a sign changed on a finished result.
  acc = Value();
}

void CalcEngine::Press(uint8_t ch) {
  using namespace calc_key;
  switch (ch) {
    case kRootAlias:
      ch = kSquareRoot;
      break;
    case kSquareAlias:
      ch = kSquare;
      break;
    case kReciprocalAlias:
      ch = kReciprocal;
      break;
    default:
      break;
  }
  if (state == CalcState::kError && ch != kClear) return;

  if (IsDigit(ch)) {
    AppendDigit(ch);
    return;
  }
  switch (ch) {
    case kPoint:
      StartNumber();
      if (digits.find('.') == std::string::npos) digits += '.';
      break;
    case kBackspace:
    case kDelete:
      DeleteLast();
      break;
    case kSignAlias:
    case kChangeSign:
      sign = sign == '-' ? ' ' : '-';
      break;
    case kSquareRoot: {
      // Set before the calculation, so that ShowError can still replace it with kError.
      state = CalcState::kResult;
      const long double x = Value();
      if (sign == '-')
        ShowError();
      else
        ShowNumber(std::sqrt(x));
      pending = kSquareRoot;
      acc = Value();
      break;
    }
    case kSquare: {
      state = CalcState::kResult;
      const long double x = Value();
      ShowNumber(x * x);
      // A one-number key left pending falls into Operator's default case, so a number typed next
      // stands by itself.
      pending = kSquare;
      acc = Value();
      break;
    }
    case kReciprocal: {
      state = CalcState::kResult;
      const long double x = Value();
      if (x == 0)
        ShowError();
      else
        ShowNumber(1 / x);
      pending = kReciprocal;
      acc = Value();
      break;
    }
    case '+':
    case '-':
    case '*':
    case '/':
    case kEquals:
    case kPercent:
    case kEnter:
      Operator(ch);
      break;
    case kClear:
      Clear();
      break;
    default:  // "#", "&" and anything unknown
      break;
  }
}

}  // namespace veltrane::tools
