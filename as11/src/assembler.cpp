#include "assembler.h"

#include <algorithm>
#include <filesystem>

#include "assembler_state.h"
#include "directives.h"
#include "source_text.h"

namespace as11 {

std::optional<std::string> MemoryReader::Read(const std::string& path, std::string& fault) {
  auto it = files.find(path);
  if (it == files.end()) it = files.find(std::filesystem::path(path).lexically_normal().string());
  if (it == files.end()) {
    fault.clear();
    return std::nullopt;
  }
  return it->second;
}

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string s = d.file;
  if (d.line > 0) s += ":" + std::to_string(d.line);
  s += d.error ? ": error: " : ": warning: ";
  return s + d.message;
}

Assembly Assemble(const std::string& path, SourceReader& reader, const AssemblyOptions& options) {
  AssemblerState state(reader, options);
  return state.Run(path);
}

// "$" and the value in hexadecimal, at least `digits` digits.
std::string Hex(int64_t v, int digits) {
  static const char* kDigits = "0123456789ABCDEF";
  auto u = static_cast<uint64_t>(v) & 0xFFFFFFFF;
  std::string s;
  while (u != 0 || static_cast<int>(s.size()) < digits) {
    s.insert(s.begin(), kDigits[u & 0xF]);
    u >>= 4;
  }
  return "$" + s;
}

namespace {

// Sizing passes at most: choices that go only from extended to direct, or
// back for good, settle in far fewer.
constexpr int kMaxSizingPasses = 16;

// Lines a pass may assemble through REPEAT, and REPEATs one inside the
// other: more is taken for a runaway.
constexpr int64_t kMaxRepeatedLines = int64_t{1} << 18;
constexpr int kMaxRepeatNesting = 32;

}  // namespace

AssemblerState::AssemblerState(SourceReader& reader, const AssemblyOptions& options)
    : reader_(reader), options_(options) {}

Assembly AssemblerState::Run(const std::string& path) {
  const AssemblyOptions given = options_;
  RunPass(Phase::kFirst, path, given);
  // -d, or OPT D anywhere the first pass assembled.
  bool settled = true;
  if (options_.directForward) {
    lockedExtended_.assign(directChoices_.size(), false);
    int sizing = 0;
    do {
      choicesChanged_ = false;
      RunPass(Phase::kSizing, path, given);
    } while (choicesChanged_ && ++sizing < kMaxSizingPasses);
    settled = !choicesChanged_;
  }
  RunPass(Phase::kFinal, path, given);
  if (!settled) {
    result_.diagnostics.push_back({true, path, 0,
                                   "the direct/extended choices do not settle after " +
                                       std::to_string(pass_) + " passes; assemble without -d"});
    ++result_.errors;
  }
  result_.options = options_;
  for (const auto& [name, sym] : symbols_)
    if (sym.known) result_.symbols.push_back({name, sym.value, sym.kind == SymbolKind::kLabel});
  std::sort(result_.symbols.begin(), result_.symbols.end(),
            [](const SymbolEntry& a, const SymbolEntry& b) { return a.name < b.name; });
  return std::move(result_);
}

void AssemblerState::RunPass(Phase phase, const std::string& path, const AssemblyOptions& given) {
  phase_ = phase;
  ++pass_;
  pc_ = 0;
  pcOverflow_ = false;
  ended_ = false;
  afterEndReported_ = false;
  listOn_ = true;
  choiceIndex_ = 0;
  options_ = given;
  result_.title.clear();
  writerOf_.assign(Reporting() ? 0x10000 : 0, 0);
  writers_.clear();
  conditionals_.clear();
  conditionalBase_ = 0;
  repeatCount_.reset();
  repeatedLines_ = 0;
  repeatNesting_ = 0;
  repeatsStopped_ = false;
  AssembleFile(path, 0);
}

void AssemblerState::AssembleFile(const std::string& path, int depth) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    std::string fault;
    std::optional<std::string> text = reader_.Read(path, fault);
    if (!text) {
      if (!fault.empty()) fault = ": " + fault;
      if (depth > 0) return Error("cannot open include file '" + path + "'" + fault);
      const Where outer = where_;
      where_ = {&path, 0};
      Error("cannot open source file" + fault);
      where_ = outer;
      return;
    }
    it = files_.emplace(path, SourceFile{std::move(*text), {}}).first;
    it->second.lines = SplitLines(it->second.text);
  }
  const Where outer = where_;
  where_.file = &it->first;
  includeChain_.push_back({std::filesystem::path(path).lexically_normal().string(), path});
  const size_t outerBase = conditionalBase_;
  conditionalBase_ = conditionals_.size();
  const std::vector<std::string_view>& lines = it->second.lines;
  AssembleLines(lines, 0, lines.size(), depth);
  // END stops the assembly inside any IF; what follows it is ignored.
  if (!ended_) UnclosedConditionals(static_cast<int>(lines.size()));
  conditionals_.resize(conditionalBase_);
  conditionalBase_ = outerBase;
  includeChain_.pop_back();
  where_ = outer;
}

void AssemblerState::AssembleLines(const std::vector<std::string_view>& lines, size_t begin,
                                   size_t end, int depth) {
  for (size_t i = begin; i < end; ++i) {
    where_.line = static_cast<int>(i) + 1;
    if (ended_) {
      if (afterEndReported_) return;
      if (!SplitFields(lines[i]).comment) {
        afterEndReported_ = true;
        // The line is listed, unassembled, with the warning under it.
        ListedLine listed;
        listed.line = where_.line;
        listed.includeDepth = depth;
        if (options_.listing) listed.source = std::string(lines[i]);
        ListedLine* const outer = listed_;
        listed_ = &listed;
        Warning("statements after END (" + *endedAt_.file + ":" + std::to_string(endedAt_.line) +
                ") are ignored");
        listed_ = outer;
        if (Reporting() && options_.listing && listOn_)
          result_.listing.push_back(std::move(listed));
        return;
      }
      continue;
    }
    AssembleLine(lines[i], depth);
    if (!repeatCount_) continue;
    const int64_t count = *repeatCount_;
    repeatCount_.reset();
    const size_t close = EndOfRepeat(lines, i + 1, end);
    if (close == end) {
      Error("REPEAT without ENDR");
      continue;
    }
    // A runaway is reported once; from then on the pass repeats nothing.
    if (!repeatsStopped_ && repeatNesting_ >= kMaxRepeatNesting) {
      repeatsStopped_ = true;
      Error("REPEAT nested too deeply");
    }
    const auto size = static_cast<int64_t>(close - i - 1);
    ++repeatNesting_;
    for (int64_t n = 0; n < count && !ended_ && !repeatsStopped_; ++n) {
      if ((repeatedLines_ += size) > kMaxRepeatedLines) {
        repeatsStopped_ = true;
        where_.line = static_cast<int>(i) + 1;
        Error("REPEAT repeats more than " + std::to_string(kMaxRepeatedLines) + " lines in all");
        break;
      }
      AssembleLines(lines, i + 1, close, depth);
    }
    --repeatNesting_;
    i = close;
  }
}

void AssemblerState::Report(bool error, const std::string& message) {
  if (!Reporting()) return;
  Diagnostic d{error, where_.file ? *where_.file : std::string(), where_.line, message};
  (error ? result_.errors : result_.warnings)++;
  if (listed_) listed_->messages.push_back(FormatDiagnostic(d));
  result_.diagnostics.push_back(std::move(d));
}

void AssemblerState::AssembleLine(std::string_view text, int depth) {
  ListedLine listed;
  listed.line = where_.line;
  listed.includeDepth = depth;
  if (options_.listing) listed.source = std::string(text);
  ListedLine* const outer = listed_;
  listed_ = &listed;
  // An INCLUDE line assembles the lines of its file within its own.
  const uint32_t outerWriter = lineWriter_;
  const bool outerOverlap = overlapReported_;
  lineWriter_ = 0;
  overlapReported_ = false;
  caseWarned_.clear();
  immediateWarned_ = false;

  const SourceFields f = SplitFields(text);
  const std::string label = f.badLabel ? std::string() : f.label;
  std::string op = Upper(f.operation);
  size_t pos = f.operandStart;
  lineStart_ = pc_;

  bool listIt = true;
  if (!Active()) {
    // A branch not taken: only the conditional directives are looked at,
    // to follow their nesting.
    const Directive* directive = op.empty() ? nullptr : FindDirective(op);
    if (directive && directive->Has(Directive::kConditional))
      (this->*directive->handler)(DirectiveLine{op, label, text, pos, depth});
  } else {
    if (f.badLabel) Error("bad label '" + f.label + "'");
    if (!f.comment) listed.address = static_cast<uint32_t>(pc_);

    // "LDA A", "CLR B": the accumulator written apart from the mnemonic.
    const char accumulator = pos < text.size() ? AsciiUpper(text[pos]) : 0;
    if ((accumulator == 'A' || accumulator == 'B') && IsFieldEnd(text, pos + 1) &&
        FindInstruction(op + accumulator)) {
      op += accumulator;
      pos = SkipBlanks(text, pos + 1);
    }

    if (!f.comment) {
      const Instruction* ins = FindInstruction(op);
      const Directive* directive = ins || op.empty() ? nullptr : FindDirective(op);
      if (!label.empty() && (!directive || !directive->Has(Directive::kOwnsLabel)))
        DefineSymbol(label, pc_, true, SymbolKind::kLabel);
      if (ins)
        AssembleInstruction(*ins, text, pos);
      else if (directive)
        (this->*directive->handler)(DirectiveLine{op, label, text, pos, depth});
      else if (!op.empty())
        Error("unknown instruction '" + f.operation + "'");
      listIt = !directive || !directive->Has(Directive::kListsItself);
    }
  }
  if (Reporting() && options_.listing && listOn_ && listIt)
    result_.listing.push_back(std::move(listed));
  listed_ = outer;
  lineWriter_ = outerWriter;
  overlapReported_ = outerOverlap;
}

void AssemblerState::DefineSymbol(const std::string& name, int64_t value, bool known,
                                  SymbolKind kind) {
  auto [it, fresh] = symbols_.try_emplace(name);
  Symbol& s = it->second;
  if (fresh) spellings_[Upper(name)].push_back(name);
  if (!fresh && s.pass == pass_ && !(kind == SymbolKind::kSet && s.kind == SymbolKind::kSet)) {
    Error("duplicate label '" + name + "' (first defined at " + *s.file + ":" +
          std::to_string(s.line) + ")");
    return;
  }
  if (!fresh && Reporting() && kind != SymbolKind::kSet && s.pass == pass_ - 1 && s.known &&
      known && s.value != value)
    Error("phase error: '" + name + "' was " + Hex(s.value, 4) +
          (pass_ == 2 ? " in the first pass and " + Hex(value, 4) + " in the second"
                      : " in pass " + std::to_string(pass_ - 1) + " and " + Hex(value, 4) +
                            " in pass " + std::to_string(pass_)));
  s = Symbol{value, known, kind, pass_, where_.file, where_.line};
}

const AssemblerState::Symbol* AssemblerState::FindSymbol(std::string_view name, bool thisPass,
                                                         bool report) {
  const std::string written(name);
  auto usable = [&](const Symbol& s) { return !thisPass || s.pass == pass_; };
  if (const auto it = symbols_.find(written); it != symbols_.end())
    return usable(it->second) ? &it->second : nullptr;
  // Sources from case-blind assemblers mix PORTB and portb: a name not
  // found takes the one symbol that matches it ignoring case. Where two
  // symbols differ in case alone, neither is taken.
  const auto sp = spellings_.find(Upper(name));
  if (sp == spellings_.end() || sp->second.size() != 1) return nullptr;
  const std::string& other = sp->second.front();
  const Symbol& s = symbols_.at(other);
  if (!usable(s)) return nullptr;
  if (report && Reporting() &&
      std::find(caseWarned_.begin(), caseWarned_.end(), written) == caseWarned_.end()) {
    caseWarned_.push_back(written);
    Warning("symbol '" + written + "' taken as '" + other + "', which differs only in case");
  }
  return &s;
}

void AssemblerState::Emit(uint8_t byte) {
  if (pc_ > 0xFFFF) {
    if (!pcOverflow_) Error("location counter past $FFFF");
    pcOverflow_ = true;
    return;
  }
  if (Reporting()) {
    auto& segs = result_.segments;
    if (segs.empty() || segs.back().address + segs.back().bytes.size() != uint64_t(pc_))
      segs.push_back({static_cast<uint16_t>(pc_), {}});
    segs.back().bytes.push_back(byte);
    if (listed_) listed_->bytes.push_back(byte);
    uint32_t& writer = writerOf_[static_cast<size_t>(pc_)];
    if (writer != 0 && !overlapReported_) {
      overlapReported_ = true;
      const Where& first = writers_[writer - 1];
      Warning("overwrites the byte at " + Hex(pc_, 4) + " assembled at " + *first.file + ":" +
              std::to_string(first.line));
    }
    if (lineWriter_ == 0) {
      writers_.push_back(where_);
      lineWriter_ = static_cast<uint32_t>(writers_.size());
    }
    writer = lineWriter_;
    MapByte(static_cast<uint16_t>(pc_));
  }
  ++pc_;
}

void AssemblerState::MapByte(uint16_t address) {
  const std::string* file = where_.file;
  if (file == nullptr) return;
  auto [it, fresh] = mapFileIndex_.try_emplace(file, static_cast<int>(result_.mapFiles.size()));
  if (fresh) result_.mapFiles.push_back(*file);
  std::vector<MappedBytes>& map = result_.lineMap;
  if (!map.empty()) {
    MappedBytes& last = map.back();
    if (last.file == it->second && last.line == where_.line &&
        last.address + last.count == uint32_t{address}) {
      ++last.count;
      return;
    }
  }
  map.push_back({address, 1, it->second, where_.line});
}

int64_t AssemblerState::Evaluate(std::string_view line, size_t& pos, bool& known, Reading reading) {
  const bool above = reading != Reading::kOperand;
  ExpressionContext ctx;
  ctx.locationCounter = lineStart_;
  ctx.blanksAroundOperators = reading == Reading::kCondition;
  ctx.lookup = [this, above](std::string_view name) {
    const Symbol* s = FindSymbol(name, above, true);
    return s && s->known ? SymbolValue{true, s->value} : SymbolValue{};
  };
  if (IsFieldEnd(line, pos)) {
    Error("missing operand");
    known = false;
    return 0;
  }
  const ExpressionResult r = EvaluateExpression(line, pos, ctx);
  known = r.known && r.error.empty();
  if (!r.error.empty()) {
    Error(r.error);
    // Skip the rest of the operand so that one fault gives one message.
    while (!IsFieldEnd(line, pos)) ++pos;
  } else if (!r.known) {
    std::string message = "undefined symbol '" + r.undefinedSymbol + "'";
    const auto sp = spellings_.find(Upper(r.undefinedSymbol));
    if (sp != spellings_.end() && sp->second.size() > 1 && !symbols_.count(r.undefinedSymbol)) {
      message += " (";
      for (size_t i = 0; i < sp->second.size(); ++i)
        message += (i == 0 ? "" : i + 1 == sp->second.size() ? " and " : ", ") + sp->second[i];
      message += " differ from it only in case)";
    } else if (above && symbols_.count(r.undefinedSymbol)) {
      message += " (only symbols defined above count here)";
    }
    Error(message);
  }
  return known ? r.value : 0;
}

std::optional<int64_t> AssemblerState::TryValue(std::string_view line, size_t& pos) {
  ExpressionContext ctx;
  ctx.locationCounter = lineStart_;
  ctx.lookup = [this](std::string_view name) {
    const Symbol* s = FindSymbol(name, false, false);
    return s && s->known ? SymbolValue{true, s->value} : SymbolValue{};
  };
  if (IsFieldEnd(line, pos)) return std::nullopt;
  const ExpressionResult r = EvaluateExpression(line, pos, ctx);
  if (!r.error.empty() || !r.known) return std::nullopt;
  return r.value;
}

int64_t AssemblerState::CountExpression(std::string_view line, size_t& pos) {
  bool known = false;
  const int64_t v = Expression(line, pos, known);
  return known ? v : 0;
}

void AssemblerState::EndOfOperand(std::string_view line, size_t pos) {
  if (!IsFieldEnd(line, pos)) Error("unexpected '" + std::string(1, line[pos]) + "' after operand");
}

bool AssemblerState::InRange(int64_t v, int64_t lo, int64_t hi, const char* what) {
  if (v >= lo && v <= hi) return true;
  Error("value out of range: " + std::to_string(v) + " (" + Hex(v, 1) + ") does not fit in " +
        what);
  return false;
}

}  // namespace as11
