// Expressions in operands: numbers ($FF hex, %1010 binary, @17 octal,
// 'A' characters, decimal), symbols, "*" for the location counter, the
// operators + - * / % & | ^ << >> ~ and unary minus with the precedence of
// C, and parentheses. Blanks end an expression.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace as11 {

struct SymbolValue {
  bool defined = false;  // known at all in this pass
  int64_t value = 0;
};

struct ExpressionContext {
  int64_t locationCounter = 0;
  std::function<SymbolValue(std::string_view)> lookup;
};

struct ExpressionResult {
  int64_t value = 0;
  // False when a symbol is not (yet) defined; `undefinedSymbol` names the
  // first one.
  bool known = true;
  std::string undefinedSymbol;
  // A syntax error or a division by zero; empty when the text was read.
  std::string error;
};

// Reads one expression starting at `pos` and leaves `pos` on the first byte
// after it.
ExpressionResult EvaluateExpression(std::string_view text, size_t& pos,
                                    const ExpressionContext& context);

bool IsSymbolStart(char c);
bool IsSymbolChar(char c);

}  // namespace as11
