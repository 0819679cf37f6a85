#include "expression.h"

#include <cctype>

#include "source_text.h"

namespace as11 {

bool IsSymbolStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

bool IsSymbolChar(char c) {
  return IsSymbolStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

namespace {

// Recursive descent, one function per C precedence level.
class Parser {
 public:
  Parser(std::string_view text, size_t pos, const ExpressionContext& context)
      : text_(text), pos_(pos), context_(context) {}

  ExpressionResult Run(size_t& end) {
    const int64_t v = LogicalOr();
    if (result_.error.empty() && pos_ == start_) Fail("missing expression");
    result_.value = result_.known ? v : 0;
    end = pos_;
    return result_;
  }

 private:
  static constexpr int kMaxDepth = 200;

  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  bool Failed() const { return !result_.error.empty(); }
  void Fail(const std::string& message) {
    if (!Failed()) result_.error = message;
  }
  int64_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

  // Where blanks may stand around the operators: steps over the blanks
  // when a binary operator follows them, so that the levels below see it.
  void BlanksBeforeOperator() {
    if (!context_.blanksAroundOperators) return;
    const size_t q = SkipBlanks(text_, pos_);
    if (q == pos_ || q >= text_.size()) return;
    const char c = text_[q];
    const char next = q + 1 < text_.size() ? text_[q + 1] : '\0';
    if (std::string_view("|^&=<>+-*/%").find(c) != std::string_view::npos ||
        (c == '!' && next == '='))
      pos_ = q;
  }
  void BlanksBeforeOperand() {
    if (context_.blanksAroundOperators)
      while (IsBlank(Peek())) ++pos_;
  }
  // The two-character operator `op` at the position, taken when it is there.
  bool Take(const char (&op)[3]) {
    if (Peek() != op[0] || Peek(1) != op[1]) return false;
    pos_ += 2;
    return true;
  }

  int64_t LogicalOr() {
    int64_t v = LogicalAnd();
    while (!Failed() && (BlanksBeforeOperator(), Take("||"))) {
      const int64_t w = LogicalAnd();
      v = v != 0 || w != 0;
    }
    return v;
  }
  int64_t LogicalAnd() {
    int64_t v = Or();
    while (!Failed() && (BlanksBeforeOperator(), Take("&&"))) {
      const int64_t w = Or();
      v = v != 0 && w != 0;
    }
    return v;
  }
  int64_t Or() {
    int64_t v = Xor();
    while (!Failed() && (BlanksBeforeOperator(), Peek() == '|' && Peek(1) != '|')) {
      ++pos_;
      v |= Xor();
    }
    return v;
  }
  int64_t Xor() {
    int64_t v = And();
    while (!Failed() && (BlanksBeforeOperator(), Peek() == '^')) {
      ++pos_;
      v ^= And();
    }
    return v;
  }
  int64_t And() {
    int64_t v = Equality();
    while (!Failed() && (BlanksBeforeOperator(), Peek() == '&' && Peek(1) != '&')) {
      ++pos_;
      v &= Equality();
    }
    return v;
  }
  // == and != (also written = and <>).
  int64_t Equality() {
    int64_t v = Relation();
    while (!Failed()) {
      BlanksBeforeOperator();
      bool equal;
      if (Take("==")) {
        equal = true;
      } else if (Take("!=") || Take("<>")) {
        equal = false;
      } else if (Peek() == '=') {
        ++pos_;
        equal = true;
      } else {
        break;
      }
      const int64_t w = Relation();
      v = (v == w) == equal;
    }
    return v;
  }
  int64_t Relation() {
    int64_t v = Shift();
    while (!Failed()) {
      BlanksBeforeOperator();
      const char c = Peek(), next = Peek(1);
      if ((c != '<' && c != '>') || next == c || (c == '<' && next == '>')) break;
      const bool orEqual = next == '=';
      pos_ += orEqual ? 2 : 1;
      const int64_t w = Shift();
      v = c == '<' ? (orEqual ? v <= w : v < w) : (orEqual ? v >= w : v > w);
    }
    return v;
  }
  int64_t Shift() {
    int64_t v = Sum();
    while (!Failed() &&
           (BlanksBeforeOperator(), (Peek() == '<' || Peek() == '>') && Peek(1) == Peek())) {
      const bool left = Peek() == '<';
      pos_ += 2;
      const int64_t n = Sum();
      if (n < 0 || n > 31)
        v = left ? 0 : (v < 0 ? -1 : 0);
      else
        v = left ? Wrap(static_cast<int64_t>(static_cast<uint64_t>(v) << n)) : v >> n;
    }
    return v;
  }
  int64_t Sum() {
    int64_t v = Product();
    while (!Failed() && (BlanksBeforeOperator(), Peek() == '+' || Peek() == '-')) {
      const bool plus = Peek() == '+';
      ++pos_;
      const int64_t w = Product();
      v = Wrap(plus ? v + w : v - w);
    }
    return v;
  }
  int64_t Product() {
    int64_t v = Unary();
    while (!Failed() && (BlanksBeforeOperator(), Peek() == '*' || Peek() == '/' || Peek() == '%')) {
      const char op = Peek();
      ++pos_;
      const int64_t w = Unary();
      if (op == '*') {
        v = Wrap(v * w);
      } else if (w == 0) {
        // Unknown operands in the first pass are 0: only a known divisor
        // is an error.
        if (result_.known) Fail("division by zero");
        v = 0;
      } else {
        v = Wrap(op == '/' ? v / w : v % w);
      }
    }
    return v;
  }
  int64_t Unary() {
    if (++depth_ > kMaxDepth) {
      Fail("expression nested too deeply");
      return 0;
    }
    BlanksBeforeOperand();
    int64_t v;
    switch (Peek()) {
      case '-':
        ++pos_;
        v = Wrap(-Unary());
        break;
      case '+':
        ++pos_;
        v = Unary();
        break;
      case '~':
        ++pos_;
        v = Wrap(~Unary());
        break;
      case '!':
        ++pos_;
        v = Unary() == 0;
        break;
      default:
        v = Primary();
    }
    --depth_;
    return v;
  }
  static int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (std::isalpha(static_cast<unsigned char>(c)))
      return std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    return 99;
  }
  static bool AllDigits(std::string_view s, int base) {
    if (s.empty()) return false;
    for (char c : s)
      if (DigitValue(c) >= base) return false;
    return true;
  }
  int64_t Convert(std::string_view digits, int base) {
    int64_t v = 0;
    for (char c : digits) v = Wrap(v * base + DigitValue(c));
    return v;
  }
  int64_t Digits(int base, const char* what) {
    const size_t begin = pos_;
    while (std::isalnum(static_cast<unsigned char>(Peek()))) ++pos_;
    const std::string_view digits = text_.substr(begin, pos_ - begin);
    if (!AllDigits(digits, base)) {
      Fail(std::string("bad ") + what + " number");
      return 0;
    }
    return Convert(digits, base);
  }
  // A number that starts with a digit: decimal, or hexadecimal, binary or
  // octal by a C prefix (0x1F, 0b101) or a suffix (1Fh, 101b, 17o, 17q).
  // Such a word cannot be a symbol, which starts with a letter.
  int64_t Number() {
    const size_t begin = pos_;
    while (std::isalnum(static_cast<unsigned char>(Peek()))) ++pos_;
    const std::string_view word = text_.substr(begin, pos_ - begin);
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(word.back())));
    const std::string_view body = word.substr(0, word.size() - 1);
    const bool prefixed = word.size() > 2 && word[0] == '0';
    const char second =
        prefixed ? static_cast<char>(std::toupper(static_cast<unsigned char>(word[1]))) : 0;
    if (second == 'X') {
      if (AllDigits(word.substr(2), 16)) return Convert(word.substr(2), 16);
      Fail("bad hexadecimal number");
      return 0;
    }
    if (last == 'H') {
      if (AllDigits(body, 16)) return Convert(body, 16);
      Fail("bad hexadecimal number");
      return 0;
    }
    if (AllDigits(word, 10)) return Convert(word, 10);
    if (last == 'B' && AllDigits(body, 2)) return Convert(body, 2);
    if ((last == 'O' || last == 'Q') && AllDigits(body, 8)) return Convert(body, 8);
    if (second == 'B' && AllDigits(word.substr(2), 2)) return Convert(word.substr(2), 2);
    Fail("bad decimal number");
    return 0;
  }
  int64_t Primary() {
    const char c = Peek();
    if (c == '(') {
      ++pos_;
      const int64_t v = LogicalOr();
      BlanksBeforeOperand();
      if (Peek() != ')') {
        Fail("missing ')'");
        return 0;
      }
      ++pos_;
      return v;
    }
    if (c == '$') return ++pos_, Digits(16, "hexadecimal");
    if (c == '%') return ++pos_, Digits(2, "binary");
    if (c == '@') return ++pos_, Digits(8, "octal");
    if (c == '&') return ++pos_, Digits(10, "decimal");
    if (c >= '0' && c <= '9') return Number();
    if (c == '*') return ++pos_, context_.locationCounter;
    if (c == '\'') {
      // 'A' or the older 'A without the closing quote.
      if (pos_ + 1 >= text_.size()) {
        Fail("missing character after '");
        return 0;
      }
      const auto v = static_cast<unsigned char>(text_[pos_ + 1]);
      pos_ += 2;
      if (Peek() == '\'') ++pos_;
      return v;
    }
    if (IsSymbolStart(c)) {
      const size_t begin = pos_;
      while (IsSymbolChar(Peek())) ++pos_;
      const std::string_view name = text_.substr(begin, pos_ - begin);
      const SymbolValue s = context_.lookup ? context_.lookup(name) : SymbolValue{};
      if (!s.defined) {
        if (result_.known) result_.undefinedSymbol = std::string(name);
        result_.known = false;
        return 0;
      }
      return s.value;
    }
    Fail(pos_ >= text_.size() || c == ' ' || c == '\t' || c == ','
             ? "missing operand in expression"
             : std::string("unexpected '") + c + "' in expression");
    return 0;
  }

  std::string_view text_;
  size_t pos_;
  const size_t start_ = pos_;
  const ExpressionContext& context_;
  ExpressionResult result_;
  int depth_ = 0;
};

}  // namespace

ExpressionResult EvaluateExpression(std::string_view text, size_t& pos,
                                    const ExpressionContext& context) {
  Parser p(text, pos, context);
  return p.Run(pos);
}

}  // namespace as11
