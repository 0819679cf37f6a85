#include "debug/condition.h"

#include <cctype>

#include "debug/whole_number.h"
#include "platform/dos_path.h"
#include "sim11/chip.h"

namespace veltrane::debug {

namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' ||
         c == '?';
}

void SkipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
}

}  // namespace

std::optional<uint32_t> ParseValue(std::string_view t, const SymbolLookup& symbol) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (t.empty()) return std::nullopt;
  uint32_t v = 0;
  if (t.size() == 3 && t[0] == '\'' && t[2] == '\'') return static_cast<uint8_t>(t[1]);
  if (t[0] == '$') return WholeNumber(t.substr(1), v, 16) ? std::optional(v) : std::nullopt;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
    return WholeNumber(t.substr(2), v, 16) ? std::optional(v) : std::nullopt;
  if (t[0] == '%') return WholeNumber(t.substr(1), v, 2) ? std::optional(v) : std::nullopt;
  if (std::isdigit(static_cast<unsigned char>(t[0])))
    return WholeNumber(t, v, 10) ? std::optional(v) : std::nullopt;
  if (symbol)
    if (const std::optional<uint16_t> s = symbol(t)) return *s;
  return std::nullopt;
}

std::optional<Condition> Condition::Parse(std::string_view text, const SymbolLookup& symbol,
                                          std::string& error) {
  Condition c;
  size_t pos = 0;
  const auto operand = [&](Operand& o) -> bool {
    SkipBlanks(text, pos);
    if (pos < text.size() && text[pos] == '[') {
      const size_t close = text.find(']', pos);
      if (close == std::string_view::npos) {
        error = "a memory byte wants a closing ']'";
        return false;
      }
      const std::string_view inside = text.substr(pos + 1, close - pos - 1);
      const std::optional<uint32_t> a = ParseValue(inside, symbol);
      if (!a || *a > 0xFFFF) {
        error = "'" + std::string(inside) + "' is not an address";
        return false;
      }
      o = {What::kMemory, *a};
      pos = close + 1;
      return true;
    }
    const size_t start = pos;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == '%')) ++pos;
    if (pos < text.size() && text[pos] == '\'') {
      pos = std::min(text.size(), pos + 3);
    } else {
      while (pos < text.size() && IsNameChar(text[pos])) ++pos;
    }
    const std::string_view word = text.substr(start, pos - start);
    if (word.empty()) {
      error = pos < text.size() ? "unexpected '" + std::string(1, text[pos]) + "'"
                                : std::string("an operand is missing");
      return false;
    }
    static constexpr struct {
      const char* name;
      What what;
      uint32_t bit;
    } kNames[] = {{"A", What::kA, 0},        {"B", What::kB, 0},        {"D", What::kD, 0},
                  {"X", What::kX, 0},        {"Y", What::kY, 0},        {"SP", What::kSp, 0},
                  {"PC", What::kPc, 0},      {"CCR", What::kCcr, 0},    {"C", What::kFlag, 0x01},
                  {"V", What::kFlag, 0x02},  {"Z", What::kFlag, 0x04},  {"N", What::kFlag, 0x08},
                  {"I", What::kFlag, 0x10},  {"H", What::kFlag, 0x20}};
    for (const auto& n : kNames)
      if (platform::EqualNoCase(word, n.name)) {
        o = {n.what, n.bit};
        return true;
      }
    const std::optional<uint32_t> v = ParseValue(word, symbol);
    if (!v) {
      error = "'" + std::string(word) + "' is neither a register, a number nor a symbol";
      return false;
    }
    o = {What::kValue, *v};
    return true;
  };
  bool orNext = false;
  for (;;) {
    Comparison cmp;
    cmp.orBefore = orNext;
    if (!operand(cmp.left)) return std::nullopt;
    SkipBlanks(text, pos);
    const std::string_view rest = text.substr(pos);
    static constexpr struct {
      const char* text;
      Op op;
    } kOps[] = {{"==", Op::kEq}, {"!=", Op::kNe}, {"<>", Op::kNe}, {"<=", Op::kLe},
                {">=", Op::kGe}, {"=", Op::kEq},  {"<", Op::kLt},  {">", Op::kGt}};
    bool found = false;
    for (const auto& o : kOps) {
      const std::string_view t(o.text);
      if (rest.substr(0, t.size()) == t) {
        cmp.op = o.op;
        pos += t.size();
        found = true;
        break;
      }
    }
    if (!found) {
      error = "a comparison wants =, !=, <, >, <= or >=";
      return std::nullopt;
    }
    if (!operand(cmp.right)) return std::nullopt;
    c.terms_.push_back(cmp);
    SkipBlanks(text, pos);
    if (pos >= text.size()) break;
    const std::string_view join = text.substr(pos, 2);
    if (join == "&&") {
      orNext = false;
    } else if (join == "||") {
      orNext = true;
    } else {
      error = "comparisons are joined by && or ||";
      return std::nullopt;
    }
    pos += 2;
  }
  return c;
}

uint32_t Condition::ValueOf(const Operand& o, const sim11::Chip& chip) {
  const sim11::Registers& r = chip.Regs();
  switch (o.what) {
    case What::kValue:
      return o.value;
    case What::kA:
      return r.a;
    case What::kB:
      return r.b;
    case What::kD:
      return r.D();
    case What::kX:
      return r.x;
    case What::kY:
      return r.y;
    case What::kSp:
      return r.sp;
    case What::kPc:
      return r.pc;
    case What::kCcr:
      return r.ccr;
    case What::kFlag:
      return (r.ccr & o.value) ? 1 : 0;
    case What::kMemory:
      return chip.Peek(static_cast<uint16_t>(o.value));
  }
  return 0;
}

bool Condition::Holds(const sim11::Chip& chip) const {
  // An || starts a new group of && terms; the condition holds when one
  // group holds whole.
  bool any = false;
  bool group = true;
  for (size_t i = 0; i < terms_.size(); ++i) {
    const Comparison& t = terms_[i];
    if (i > 0 && t.orBefore) {
      any = any || group;
      group = true;
    }
    const uint32_t l = ValueOf(t.left, chip), r = ValueOf(t.right, chip);
    bool holds = false;
    switch (t.op) {
      case Op::kEq: holds = l == r; break;
      case Op::kNe: holds = l != r; break;
      case Op::kLt: holds = l < r; break;
      case Op::kGt: holds = l > r; break;
      case Op::kLe: holds = l <= r; break;
      case Op::kGe: holds = l >= r; break;
    }
    group = group && holds;
  }
  return any || group;
}

}  // namespace veltrane::debug
