// Conditional assembly (IF ... ELSEIF ... ELSE ... ENDIF, nested, and the
// IFDEF/IFEQ/... kin) and REPEAT ... ENDR. A condition is decided from the
// symbols defined above it in the same pass, so that every pass takes the
// same branches.
#include <string>

#include "assembler_state.h"
#include "source_text.h"

namespace as11 {

namespace {

// "#IF" is "IF", "#ELIF" is "ELSEIF".
std::string_view ConditionKind(std::string_view name) {
  if (!name.empty() && name[0] == '#') name.remove_prefix(1);
  return name == "ELIF" ? std::string_view("ELSEIF") : name;
}

}  // namespace

bool AssemblerState::Condition(std::string_view kind, std::string_view line, size_t pos) {
  if (kind == "IFDEF" || kind == "IFNDEF") {
    size_t end = pos;
    while (end < line.size() && IsSymbolChar(line[end])) ++end;
    if (end == pos || !IsSymbolStart(line[pos])) {
      Error(IsFieldEnd(line, pos) ? "missing operand" : std::string(kind) + " needs a symbol");
      return false;
    }
    EndOfOperand(line, end);
    const bool defined = FindSymbol(line.substr(pos, end - pos), true, true) != nullptr;
    return defined == (kind == "IFDEF");
  }
  bool known = false;
  const int64_t v = Evaluate(line, pos, known, Reading::kCondition);
  EndOfOperand(line, pos);
  if (!known) return false;
  if (kind == "IFEQ") return v == 0;
  if (kind == "IFGT") return v > 0;
  if (kind == "IFGE") return v >= 0;
  if (kind == "IFLT") return v < 0;
  if (kind == "IFLE") return v <= 0;
  return v != 0;  // IF, IFNE, ELSEIF
}

void AssemblerState::If(const DirectiveLine& d) {
  const bool outer = Active();
  if (outer && !d.label.empty()) DefineSymbol(d.label, pc_, true, SymbolKind::kLabel);
  const bool value = outer && Condition(ConditionKind(d.name), d.text, d.pos);
  conditionals_.push_back({where_, std::string(d.name), outer, value, value, false});
}

void AssemblerState::NextBranch(std::string_view kind, std::string_view line, size_t pos) {
  if (conditionals_.size() == conditionalBase_) return Error("ELSEIF without IF");
  Conditional& c = conditionals_.back();
  if (c.elseSeen) return Error("ELSEIF after ELSE");
  if (!c.outerActive) return;
  if (c.taken) {
    c.active = false;
    return;
  }
  c.active = c.taken = Condition(kind, line, pos);
}

void AssemblerState::ElseIf(const DirectiveLine& d) { NextBranch("ELSEIF", d.text, d.pos); }

void AssemblerState::Else(const DirectiveLine& d) {
  // "ELSE IF expr", "ELSE IFDEF sym": an ELSEIF in two words.
  size_t end = d.pos;
  while (!IsFieldEnd(d.text, end)) ++end;
  const std::string word = Upper(d.text.substr(d.pos, end - d.pos));
  const Directive* next = word.empty() ? nullptr : FindDirective(word);
  if (next && next->handler == &AssemblerState::If && word[0] != '#') {
    return NextBranch(word == "IF" ? "ELSEIF" : word, d.text, SkipBlanks(d.text, end));
  }
  if (conditionals_.size() == conditionalBase_) return Error("ELSE without IF");
  Conditional& c = conditionals_.back();
  if (c.elseSeen)
    return Error("second ELSE for the " + c.name + " at line " + std::to_string(c.where.line));
  if (c.outerActive && !d.label.empty()) DefineSymbol(d.label, pc_, true, SymbolKind::kLabel);
  c.elseSeen = true;
  c.active = c.outerActive && !c.taken;
  c.taken = true;
}

void AssemblerState::EndIf(const DirectiveLine& d) {
  if (conditionals_.size() == conditionalBase_) return Error(std::string(d.name) + " without IF");
  if (conditionals_.back().outerActive && !d.label.empty())
    DefineSymbol(d.label, pc_, true, SymbolKind::kLabel);
  conditionals_.pop_back();
}

void AssemblerState::UnclosedConditionals(int lastLine) {
  where_.line = lastLine;
  for (size_t i = conditionalBase_; i < conditionals_.size(); ++i)
    Error(conditionals_[i].name + " at line " + std::to_string(conditionals_[i].where.line) +
          " has no ENDIF");
}

void AssemblerState::Repeat(const DirectiveLine& d) {
  size_t pos = d.pos;
  SkipImmediateSign(d, pos);
  bool known = false;
  const int64_t count = Evaluate(d.text, pos, known, Reading::kAbove);
  EndOfOperand(d.text, pos);
  // The line loop assembles the lines up to ENDR this often; none after
  // a fault.
  repeatCount_ = known && InRange(count, 0, 0x10000, "a repeat count (0 to 65536)") ? count : 0;
}

void AssemblerState::EndRepeat(const DirectiveLine&) { Error("ENDR without REPEAT"); }

size_t AssemblerState::EndOfRepeat(const std::vector<std::string_view>& lines, size_t from,
                                   size_t end) {
  int nesting = 0;
  for (size_t i = from; i < end; ++i) {
    const std::string op = Upper(SplitFields(lines[i]).operation);
    if (op == "REPEAT" || op == "REPT") {
      ++nesting;
    } else if (op == "ENDR") {
      if (nesting == 0) return i;
      --nesting;
    }
  }
  return end;
}

}  // namespace as11
