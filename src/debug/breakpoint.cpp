#include "debug/breakpoint.h"

#include "debug/whole_number.h"
#include "platform/dos_path.h"
#include "screen/file_names.h"

namespace veltrane::debug {

namespace {

struct SourceRow {
  sim11::Source source;
  const char* name;
};
// The short names of the vector table.
constexpr SourceRow kSources[] = {
    {sim11::Source::kIrqPin, "IRQ"},     {sim11::Source::kParallelIo, "STRA"},
    {sim11::Source::kRti, "RTI"},        {sim11::Source::kIc1, "IC1"},
    {sim11::Source::kIc2, "IC2"},        {sim11::Source::kIc3, "IC3"},
    {sim11::Source::kOc1, "OC1"},        {sim11::Source::kOc2, "OC2"},
    {sim11::Source::kOc3, "OC3"},        {sim11::Source::kOc4, "OC4"},
    {sim11::Source::kIc4Oc5, "OC5"},     {sim11::Source::kTimerOverflow, "TOF"},
    {sim11::Source::kPulseAccumulatorOverflow, "PAOV"},
    {sim11::Source::kPulseAccumulatorInput, "PAI"},
    {sim11::Source::kSpi, "SPI"},        {sim11::Source::kSci, "SCI"},
    {sim11::Source::kXirq, "XIRQ"},
};

constexpr struct {
  BreakKind kind;
  const char* word;
} kKindWords[] = {{BreakKind::kAddress, "at"},
                  {BreakKind::kRead, "read"},
                  {BreakKind::kWrite, "write"},
                  {BreakKind::kChange, "change"},
                  {BreakKind::kInterrupt, "interrupt"}};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

const char* KindWord(BreakKind k) {
  for (const auto& w : kKindWords)
    if (w.kind == k) return w.word;
  return "";
}

}  // namespace

std::string_view SourceName(sim11::Source s) {
  for (const SourceRow& r : kSources)
    if (r.source == s) return r.name;
  return "?";
}

std::optional<sim11::Source> SourceNamed(std::string_view name) {
  name = Trim(name);
  for (const SourceRow& r : kSources)
    if (platform::EqualNoCase(name, r.name)) return r.source;
  if (platform::EqualNoCase(name, "IC4")) return sim11::Source::kIc4Oc5;
  return std::nullopt;
}

std::string BreakpointValue(const Breakpoint& b) {
  std::string v;
  if (b.kind == BreakKind::kLine)
    v = std::to_string(b.line);
  else if (b.kind == BreakKind::kInterrupt)
    v = std::string("interrupt ") + std::string(SourceName(b.source));
  else
    v = std::string(KindWord(b.kind)) + " " + b.where;
  if (!b.enabled) v += ", off";
  if (!b.condition.empty()) v += ", if " + b.condition;
  if (b.pass > 0) v += ", pass " + std::to_string(b.pass);
  return v;
}

std::optional<Breakpoint> ParseBreakpointValue(std::string_view value, const std::string& file,
                                               std::string& error) {
  Breakpoint b;
  b.file = file;
  std::string_view rest = Trim(value);
  const size_t comma = rest.find(',');
  const std::string_view head = Trim(rest.substr(0, comma));
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  int line = 0;
  if (WholeNumber(head, line, 10)) {
    if (line < 1) {
      error = "a breakpoint's line counts from 1";
      return std::nullopt;
    }
    b.kind = BreakKind::kLine;
    b.line = line;
  } else {
    const size_t blank = head.find(' ');
    const std::string_view word = head.substr(0, blank);
    const std::string_view arg =
        blank == std::string_view::npos ? std::string_view() : Trim(head.substr(blank));
    bool known = false;
    for (const auto& w : kKindWords)
      if (word == w.word) {
        b.kind = w.kind;
        known = true;
      }
    if (!known || arg.empty()) {
      error = "a breakpoint is a line number, 'at', 'read', 'write', 'change' or 'interrupt'";
      return std::nullopt;
    }
    if (b.kind == BreakKind::kInterrupt) {
      const std::optional<sim11::Source> s = SourceNamed(arg);
      if (!s) {
        error = "'" + std::string(arg) + "' is not an interrupt source";
        return std::nullopt;
      }
      b.source = *s;
    } else {
      b.where = std::string(arg);
    }
  }
  while (!Trim(rest).empty()) {
    const size_t next = rest.find(',');
    const std::string_view item = Trim(rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    uint32_t n = 0;
    if (item == "off") {
      b.enabled = false;
    } else if (item.substr(0, 3) == "if ") {
      b.condition = std::string(Trim(item.substr(3)));
    } else if (item.substr(0, 5) == "pass " && WholeNumber(item.substr(5), n, 10)) {
      b.pass = n;
    } else {
      error = "unknown '" + std::string(item) + "' after the breakpoint";
      return std::nullopt;
    }
  }
  return b;
}

std::string WhereText(const Breakpoint& b) {
  switch (b.kind) {
    case BreakKind::kLine:
      return screen::FileNamePart(b.file) + ":" + std::to_string(b.line);
    case BreakKind::kInterrupt:
      return "interrupt " + std::string(SourceName(b.source));
    default:
      return std::string(KindWord(b.kind)) + " " + b.where;
  }
}

}  // namespace veltrane::debug
