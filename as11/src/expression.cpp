#include "expression.h"

#include <cctype>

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
    const int64_t v = Or();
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

  int64_t Or() {
    int64_t v = Xor();
    while (!Failed() && Peek() == '|') {
      ++pos_;
      v |= Xor();
    }
    return v;
  }
  int64_t Xor() {
    int64_t v = And();
    while (!Failed() && Peek() == '^') {
      ++pos_;
      v ^= And();
    }
    return v;
  }
  int64_t And() {
    int64_t v = Shift();
    while (!Failed() && Peek() == '&') {
      ++pos_;
      v &= Shift();
    }
    return v;
  }
  int64_t Shift() {
    int64_t v = Sum();
    while (!Failed() && (Peek() == '<' || Peek() == '>') && Peek(1) == Peek()) {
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
    while (!Failed() && (Peek() == '+' || Peek() == '-')) {
      const bool plus = Peek() == '+';
      ++pos_;
      const int64_t w = Product();
      v = Wrap(plus ? v + w : v - w);
    }
    return v;
  }
  int64_t Product() {
    int64_t v = Unary();
    while (!Failed() && (Peek() == '*' || Peek() == '/' || Peek() == '%')) {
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
      default:
        v = Primary();
    }
    --depth_;
    return v;
  }
  int64_t Digits(int base, const char* what) {
    const size_t begin = pos_;
    int64_t v = 0;
    while (true) {
      const char c = Peek();
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (std::isalpha(static_cast<unsigned char>(c)))
        d = std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
      else
        break;
      if (d >= base) {
        Fail(std::string("bad ") + what + " number");
        return 0;
      }
      v = Wrap(v * base + d);
      ++pos_;
    }
    if (pos_ == begin) Fail(std::string("bad ") + what + " number");
    return v;
  }
  int64_t Primary() {
    const char c = Peek();
    if (c == '(') {
      ++pos_;
      const int64_t v = Or();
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
    if (c >= '0' && c <= '9') return Digits(10, "decimal");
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
