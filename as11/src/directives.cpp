// The directives: the table of names and the handlers of the data, symbol,
// listing and INCLUDE directives (the conditional ones and REPEAT are in
// conditionals.cpp).
#include "directives.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "assembler_state.h"
#include "source_text.h"

namespace as11 {

namespace {

constexpr int kMaxIncludeDepth = 16;

}  // namespace

const Directive* FindDirective(std::string_view name) {
  using S = AssemblerState;
  constexpr unsigned kOwnsLabel = Directive::kOwnsLabel;
  constexpr unsigned kListsItself = Directive::kListsItself;
  // A conditional directive defines its label itself, where its
  // surroundings are assembled.
  constexpr unsigned kConditional = Directive::kConditional | Directive::kOwnsLabel;
  // clang-format off
  static constexpr Directive kDirectives[] = {
      {"EQU",      &S::Equ,       kOwnsLabel},
      {"SET",      &S::Equ,       kOwnsLabel},
      {"ORG",      &S::Org,       kOwnsLabel},
      {"FCB",      &S::Bytes},
      {"DB",       &S::Bytes},
      {"DC.B",     &S::Bytes},
      {"FDB",      &S::Words},
      {"DW",       &S::Words},
      {"DC.W",     &S::Words},
      {"FCC",      &S::Fcc},
      {"RMB",      &S::Reserve},
      {"DS",       &S::Reserve},
      {"DS.B",     &S::Reserve},
      {"DS.W",     &S::Reserve},
      {"ZMB",      &S::Fill},
      {"BSZ",      &S::Fill},
      {"FILL",     &S::Fill},
      {"END",      &S::End},
      {"OPT",      &S::Opt},
      {"PAGE",     &S::Page},
      {"NAM",      &S::Title},
      {"TTL",      &S::Title},
      {"INCLUDE",  &S::Include,   kListsItself},
      {"#INCLUDE", &S::Include,   kListsItself},
      {"IF",       &S::If,        kConditional},
      {"IFNE",     &S::If,        kConditional},
      {"IFEQ",     &S::If,        kConditional},
      {"IFGT",     &S::If,        kConditional},
      {"IFGE",     &S::If,        kConditional},
      {"IFLT",     &S::If,        kConditional},
      {"IFLE",     &S::If,        kConditional},
      {"IFDEF",    &S::If,        kConditional},
      {"IFNDEF",   &S::If,        kConditional},
      {"#IF",      &S::If,        kConditional},
      {"#IFDEF",   &S::If,        kConditional},
      {"#IFNDEF",  &S::If,        kConditional},
      {"ELSEIF",   &S::ElseIf,    kConditional},
      {"#ELIF",    &S::ElseIf,    kConditional},
      {"ELSE",     &S::Else,      kConditional},
      {"#ELSE",    &S::Else,      kConditional},
      {"ENDIF",    &S::EndIf,     kConditional},
      {"ENDC",     &S::EndIf,     kConditional},
      {"#ENDIF",   &S::EndIf,     kConditional},
      {"REPEAT",   &S::Repeat},
      {"REPT",     &S::Repeat},
      {"ENDR",     &S::EndRepeat},
  };
  // clang-format on
  static const std::unordered_map<std::string_view, const Directive*> kByName = [] {
    std::unordered_map<std::string_view, const Directive*> byName;
    for (const Directive& d : kDirectives) byName.emplace(d.name, &d);
    return byName;
  }();
  const auto it = kByName.find(name);
  return it == kByName.end() ? nullptr : it->second;
}

void AssemblerState::SkipImmediateSign(const DirectiveLine& d, size_t& pos) {
  if (pos >= d.text.size() || d.text[pos] != '#') return;
  if (!immediateWarned_)
    Warning("'#' ignored: " + std::string(d.name) + " takes a value, not an immediate operand");
  immediateWarned_ = true;
  ++pos;
}

bool AssemblerState::NextItem(std::string_view line, size_t& pos) {
  if (pos >= line.size() || line[pos] != ',') return false;
  // A comma cannot end an operand: blanks after it lead to the next item,
  // not to the comment.
  pos = SkipBlanks(line, pos + 1);
  return true;
}

void AssemblerState::Equ(const DirectiveLine& d) {
  const SymbolKind kind = d.name == "EQU" ? SymbolKind::kEqu : SymbolKind::kSet;
  size_t pos = d.pos;
  SkipImmediateSign(d, pos);
  bool known = false;
  const int64_t v = Expression(d.text, pos, known);
  EndOfOperand(d.text, pos);
  if (d.label.empty())
    Error(std::string(d.name) + " needs a label");
  else
    DefineSymbol(d.label, v, known, kind);
  listed_->address = static_cast<uint32_t>(v) & 0xFFFF;
}

void AssemblerState::Org(const DirectiveLine& d) {
  size_t pos = d.pos;
  SkipImmediateSign(d, pos);
  pc_ = CountExpression(d.text, pos);
  EndOfOperand(d.text, pos);
  if (!InRange(pc_, 0, 0xFFFF, "an address ($0000 to $FFFF)")) pc_ = 0;
  pcOverflow_ = false;
  listed_->address = static_cast<uint32_t>(pc_);
  if (!d.label.empty()) DefineSymbol(d.label, pc_, true, SymbolKind::kLabel);
}

// A string in a byte list: "..." always; '...' of two characters or more
// only where the older 'A form does not read the item, so that 'M,'C stays
// two characters. For FCB the older form also ends at a blank, whatever
// follows, as it always did ('A comment'); DB and DC.B, new here, read
// 'A B' as a string, as the assemblers they come from do.
bool AssemblerState::StringItem(std::string_view line, size_t& pos, bool blankEndsCharacter) {
  if (pos >= line.size() || (line[pos] != '"' && line[pos] != '\'')) return false;
  const char quote = line[pos];
  const size_t close = line.find(quote, pos + 1);
  if (close == std::string_view::npos) {
    if (quote == '\'') return false;
    Error("missing closing \"");
    pos = line.size();
    return true;
  }
  if (!IsFieldEnd(line, close + 1) && line[close + 1] != ',') return false;
  if (quote == '\'') {
    if (close < pos + 3) return false;
    size_t end = pos;
    ExpressionContext syntax;
    syntax.lookup = [](std::string_view) { return SymbolValue{true, 0}; };
    const ExpressionResult r = EvaluateExpression(line, end, syntax);
    const bool itemEnds = end >= line.size() || line[end] == ',' || line[end] == ';' ||
                          (blankEndsCharacter && IsBlank(line[end]));
    if (r.error.empty() && itemEnds) return false;
  }
  for (size_t i = pos + 1; i < close; ++i) Emit(static_cast<uint8_t>(line[i]));
  pos = close + 1;
  return true;
}

void AssemblerState::ByteItem(std::string_view line, size_t& pos, bool blankEndsCharacter) {
  if (StringItem(line, pos, blankEndsCharacter)) return;
  bool known = false;
  const int64_t v = Expression(line, pos, known);
  if (known) InRange(v, -128, 0xFF, "8 bits");
  Emit(static_cast<uint8_t>(v));
}

void AssemblerState::Bytes(const DirectiveLine& d) {
  size_t pos = d.pos;
  do {
    SkipImmediateSign(d, pos);
    ByteItem(d.text, pos, d.name == "FCB");
  } while (NextItem(d.text, pos));
  EndOfOperand(d.text, pos);
}

void AssemblerState::Words(const DirectiveLine& d) {
  size_t pos = d.pos;
  do {
    SkipImmediateSign(d, pos);
    bool known = false;
    const int64_t v = Expression(d.text, pos, known);
    if (known) InRange(v, -32768, 0xFFFF, "16 bits");
    EmitWord(v);
  } while (NextItem(d.text, pos));
  EndOfOperand(d.text, pos);
}

// The text between the first character and the next one like it, then
// (as other assemblers allow) more bytes after a comma: FCC "Hi",13,0.
void AssemblerState::Fcc(const DirectiveLine& d) {
  const std::string_view line = d.text;
  size_t pos = d.pos;
  if (pos >= line.size()) return Error("missing operand");
  const char delimiter = line[pos];
  const size_t close = line.find(delimiter, pos + 1);
  if (close == std::string_view::npos)
    return Error(delimiter == ';' ? std::string("missing operand")
                                  : std::string("missing closing ") + delimiter);
  for (size_t i = pos + 1; i < close; ++i) Emit(static_cast<uint8_t>(line[i]));
  pos = close + 1;
  while (NextItem(line, pos)) ByteItem(line, pos, false);
  EndOfOperand(line, pos);
}

void AssemblerState::Reserve(const DirectiveLine& d) {
  size_t pos = d.pos;
  SkipImmediateSign(d, pos);
  const int64_t count = CountExpression(d.text, pos);
  EndOfOperand(d.text, pos);
  if (!InRange(count, 0, 0x10000, "a byte count (0 to 65536)")) return;
  pc_ += d.name == "DS.W" ? 2 * count : count;
  if (pc_ > 0x10000 && !pcOverflow_) {
    pcOverflow_ = true;
    Error("location counter past $FFFF");
  }
}

void AssemblerState::Fill(const DirectiveLine& d) {
  const std::string_view line = d.text;
  size_t pos = d.pos;
  SkipImmediateSign(d, pos);
  int64_t fill = 0;
  if (d.name == "FILL") {
    bool known = false;
    fill = Expression(line, pos, known);
    if (known) InRange(fill, -128, 0xFF, "8 bits");
    if (!NextItem(line, pos)) return Error("FILL needs a value and a count");
    SkipImmediateSign(d, pos);
  }
  const int64_t count = CountExpression(line, pos);
  EndOfOperand(line, pos);
  if (!InRange(count, 0, 0x10000, "a byte count (0 to 65536)")) return;
  for (int64_t i = 0; i < count && !pcOverflow_; ++i) Emit(static_cast<uint8_t>(fill));
}

// END, with the start address; words after END that are neither a symbol
// nor a number ("END  start of the program") are a comment.
void AssemblerState::End(const DirectiveLine& d) {
  ended_ = true;
  endedAt_ = where_;
  size_t pos = d.pos;
  if (IsFieldEnd(d.text, pos)) return;
  SkipImmediateSign(d, pos);
  size_t end = pos;
  if (!TryValue(d.text, end) || !IsFieldEnd(d.text, end)) {
    size_t word = pos;
    while (!IsFieldEnd(d.text, word)) ++word;
    return Warning("END takes '" + std::string(d.text.substr(pos, word - pos)) +
                   "' for a comment: it is neither a symbol nor a number");
  }
  bool known = false;
  const int64_t v = Expression(d.text, pos, known);
  if (known && InRange(v, 0, 0xFFFF, "an address ($0000 to $FFFF)"))
    result_.startAddress = static_cast<uint16_t>(v);
}

void AssemblerState::Opt(const DirectiveLine& d) {
  const std::string_view line = d.text;
  size_t pos = d.pos;
  while (!IsFieldEnd(line, pos)) {
    size_t end = pos;
    while (!IsFieldEnd(line, end) && line[end] != ',') ++end;
    const std::string word = Upper(line.substr(pos, end - pos));
    if (word == "L" || word == "LIST")
      listOn_ = true;
    else if (word == "NOL" || word == "NOLIST")
      listOn_ = false;
    else if (word == "S" || word == "SYM")
      options_.symbolTable = true;
    else if (word == "C" || word == "CYC")
      options_.cycles = true;
    else if (word == "NOC")
      options_.cycles = false;
    else if (word == "D" || word == "DIRECT")
      options_.directForward = true;
    else
      Warning("unknown OPT option '" + std::string(line.substr(pos, end - pos)) + "'");
    pos = end;
    NextItem(line, pos);
  }
}

void AssemblerState::Page(const DirectiveLine&) { listed_->pageBreak = true; }

void AssemblerState::Title(const DirectiveLine& d) {
  std::string_view title = d.text.substr(std::min(d.pos, d.text.size()));
  while (!title.empty() && IsBlank(title.back())) title.remove_suffix(1);
  result_.title = std::string(title);
}

// INCLUDE "file", 'file', <file> or file; #include "file".
void AssemblerState::Include(const DirectiveLine& d) {
  const std::string_view line = d.text;
  const size_t pos = d.pos;
  std::string name;
  if (pos < line.size() && (line[pos] == '"' || line[pos] == '\'' || line[pos] == '<')) {
    const char closing = line[pos] == '<' ? '>' : line[pos];
    const size_t close = line.find(closing, pos + 1);
    if (close == std::string_view::npos) return Error(std::string("missing closing ") + closing);
    name = std::string(line.substr(pos + 1, close - pos - 1));
    EndOfOperand(line, close + 1);
  } else {
    size_t end = pos;
    while (!IsFieldEnd(line, end)) ++end;
    name = std::string(line.substr(pos, end - pos));
  }
  if (Reporting() && options_.listing && listOn_) result_.listing.push_back(*listed_);
  if (name.empty()) return Error("missing operand");
  const std::string path = IncludePath(reader_, *where_.file, name);
  // A file inside itself would repeat without end (twice in itself, it
  // would double at each level).
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  const auto again = std::find_if(includeChain_.begin(), includeChain_.end(),
                                  [&](const IncludedFile& f) { return f.normal == normal; });
  if (again != includeChain_.end()) {
    std::string chain;
    for (auto f = again; f != includeChain_.end(); ++f) chain += f->path + " -> ";
    Error("include cycle: " + chain + path);
  } else if (d.depth + 1 >= kMaxIncludeDepth) {
    Error("INCLUDE nested too deeply");
  } else {
    AssembleFile(path, d.depth + 1);
  }
}

}  // namespace as11
