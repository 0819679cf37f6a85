#include "help/topic_search.h"

#include <cctype>
#include <map>
#include <sstream>

#include "hc11/instruction_set.h"
#include "platform/gb2312_codec.h"
#include "screen/strings.h"

namespace veltrane::help {

namespace {

bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) != 0 || c == '_' || c == '.' || c == '$' || c == '%' || c == '@');
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Hex4(unsigned v) {
  static const char* d = "0123456789ABCDEF";
  return std::string{d[(v >> 12) & 15], d[(v >> 8) & 15], d[(v >> 4) & 15], d[v & 15]};
}

bool AllHex(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

// The canonical mnemonic a spelling stands for, or "".
std::string Canonical(const std::string& upper) {
  for (const hc11::Alias& a : hc11::AllAliases())
    if (a.spelling == upper) return std::string(a.canonical);
  for (const hc11::Form& f : hc11::AllForms())
    if (f.mnemonic == upper) return upper;
  return {};
}

// The mnemonic the cursor names: the word itself, or an accumulator
// written apart ("LDA A", "CLR B") joined to the word before or after.
std::string MnemonicOf(const CursorWord& w) {
  const std::string word = screen::UpperCase(w.word);
  const std::string next = screen::UpperCase(w.next);
  const std::string previous = screen::UpperCase(w.previous);
  if ((next == "A" || next == "B") && !Canonical(word + next).empty()) return Canonical(word + next);
  if ((word == "A" || word == "B") && !previous.empty() && !Canonical(previous + word).empty())
    return Canonical(previous + word);
  return Canonical(word);
}

}  // namespace

CursorWord WordAt(const std::string& line, int column) {
  CursorWord w;
  // "#include", "#ifdef": a directive in the C preprocessor's form, from
  // column 1; its "#" belongs to it.
  const bool hashDirective =
      line.size() > 1 && line[0] == '#' && std::isalpha(static_cast<unsigned char>(line[1])) != 0;
  size_t pos = column > 0 ? static_cast<size_t>(column - 1) : 0;
  if (hashDirective && pos == 0) pos = 1;
  if (pos >= line.size() || !IsWordChar(line[pos])) {
    if (pos == 0 || pos - 1 >= line.size() || !IsWordChar(line[pos - 1])) return w;
    --pos;
  }
  size_t begin = pos, end = pos;
  while (begin > 0 && IsWordChar(line[begin - 1])) --begin;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  if (hashDirective && begin == 1) begin = 0;
  w.word = line.substr(begin, end - begin);
  // The words next to it, with only blanks between.
  size_t k = end;
  while (k < line.size() && IsBlank(line[k])) ++k;
  if (k > end) {
    size_t e = k;
    while (e < line.size() && IsWordChar(line[e])) ++e;
    w.next = line.substr(k, e - k);
  }
  k = begin;
  while (k > 0 && IsBlank(line[k - 1])) --k;
  if (k < begin) {
    size_t b = k;
    while (b > 0 && IsWordChar(line[b - 1])) --b;
    if (hashDirective && b == 1) b = 0;
    w.previous = line.substr(b, k - b);
  }
  // The operation field: the first word of a line that starts with a
  // blank or a "#" directive, the second of one that starts with a label;
  // a comment line has none.
  if (!line.empty() && line[0] != '*' && line[0] != ';') {
    const int operationField = IsBlank(line[0]) || hashDirective ? 0 : 1;
    int field = -1;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i >= line.size()) break;
      ++field;
      size_t e = i;
      while (e < line.size() && !IsBlank(line[e])) ++e;
      if (begin >= i && begin < e) {
        w.operation = field == operationField;
        break;
      }
      i = e;
    }
  }
  return w;
}

std::vector<ListedSymbol> ListingSymbols(const std::string& listing) {
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  bool cycles = false;
  for (const std::string& l : lines)
    if (l.size() > 28 && std::isdigit(static_cast<unsigned char>(l[0])) && l[23] == '[' && l[26] == ']')
      cycles = true;
  const size_t sourceAt = cycles ? 29 : 24;
  std::vector<ListedSymbol> symbols;
  std::map<std::string, size_t> byName;
  bool table = false;
  for (const std::string& l : lines) {
    if (l == "Symbol table") {
      table = true;
      continue;
    }
    if (table) {
      std::istringstream words(l);
      std::string name, value;
      if (words >> name >> value && AllHex(value) && value.size() == 4) {
        const auto it = byName.find(name);
        const auto v = static_cast<uint16_t>(std::stoul(value, nullptr, 16));
        if (it != byName.end()) symbols[it->second].value = v;
      }
      continue;
    }
    if (l.size() <= sourceAt || l[5] != ' ') continue;
    bool numbered = true;
    for (size_t i = 0; i < 5; ++i) numbered = numbered && std::isdigit(static_cast<unsigned char>(l[i]));
    if (!numbered) continue;
    const std::string source = l.substr(sourceAt);
    if (source.empty() || IsBlank(source[0]) || source[0] == '*' || source[0] == ';') continue;
    size_t e = 0;
    while (e < source.size() && !IsBlank(source[e]) && source[e] != ':') ++e;
    const std::string name = source.substr(0, e);
    if (name.empty() || byName.count(name)) continue;
    ListedSymbol s;
    s.name = name;
    s.line = std::stoi(l.substr(0, 5));
    s.source = source;
    const std::string address = l.substr(6, 4);
    if (AllHex(address)) s.value = static_cast<uint16_t>(std::stoul(address, nullptr, 16));
    byName.emplace(name, symbols.size());
    symbols.push_back(std::move(s));
  }
  return symbols;
}

Topic SymbolTopic(const ListedSymbol& s, const std::string& listingName) {
  using platform::Gb;
  Topic t;
  t.id = "symbol:" + s.name;
  t.title = s.name + " = $" + Hex4(s.value);
  auto plain = [](const std::string& text) { return Spans{Span{SpanStyle::kPlain, text, ""}}; };
  t.blocks.push_back(Block{BlockKind::kHeading, 1, 0, {plain(t.title)}});
  t.blocks.push_back(Block{BlockKind::kParagraph, 0, 0,
                           {plain(Gb("程序中的符号, 值 $") + Hex4(s.value) + Gb(" (十进制 ") +
                                  std::to_string(s.value) + Gb(")。"))}});
  t.blocks.push_back(Block{BlockKind::kParagraph, 0, 0,
                           {plain(Gb("定义它的行 (") + listingName + Gb(" 第 ") +
                                  std::to_string(s.line) + Gb(" 行):"))}});
  t.blocks.push_back(Block{BlockKind::kCode, 0, 0, {Spans{Span{SpanStyle::kCode, s.source, ""}}}});
  t.blocks.push_back(Block{BlockKind::kParagraph, 0, 0,
                           {Spans{Span{SpanStyle::kPlain, Gb("值取自上次汇编的"), ""},
                                  Span{SpanStyle::kLink, Gb("列表文件"), "as11-listing"},
                                  Span{SpanStyle::kPlain, Gb("。"), ""}}}});
  return t;
}

SearchResult SearchTopic(const HelpFile& help, const CursorWord& w,
                         const std::vector<ListedSymbol>& symbols, const std::string& listingName) {
  SearchResult r;
  if (w.word.empty()) return r;
  const std::string upper = screen::UpperCase(w.word);
  auto found = [&](const Topic* t) {
    if (t != nullptr) r.topic = *t;
    return t != nullptr;
  };
  const std::string mnemonic = MnemonicOf(w);
  // An accumulator written apart from its mnemonic ("LDA A") makes one.
  const bool joined = !mnemonic.empty() && mnemonic != Canonical(upper);
  // In the operation field a word is an instruction or a directive first;
  // elsewhere a symbol of the program comes before a register of its name.
  if ((w.operation || joined) && !mnemonic.empty() && found(help.FindKey(mnemonic))) return r;
  if (w.operation && found(help.FindKey(upper))) return r;
  for (const ListedSymbol& s : symbols)
    if (s.name == w.word) {
      r.topic = SymbolTopic(s, listingName);
      return r;
    }
  if (found(help.FindKey(upper))) return r;
  if (!mnemonic.empty() && found(help.FindKey(mnemonic))) return r;
  r.near = w.word;
  return r;
}

std::string ListingNameFor(const std::string& source) {
  const size_t slash = source.find_last_of("\\/:");
  const size_t dot = source.rfind('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string ext = hasExt ? source.substr(dot + 1) : source.substr(slash == std::string::npos ? 0 : slash + 1);
  bool lower = false, upper = false;
  for (char c : ext) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  return (hasExt ? source.substr(0, dot) : source) + (lower && !upper ? ".lst" : ".LST");
}

std::string QuickFacts(const CursorWord& w) {
  const std::string mnemonic = MnemonicOf(w);
  if (mnemonic.empty()) return {};
  std::string s = mnemonic + platform::Gb("  字节/周期:");
  const hc11::Form* any = nullptr;
  for (int m = 0; m < hc11::kModeCount; ++m) {
    const hc11::Form* f = hc11::FindForm(mnemonic, static_cast<hc11::Mode>(m));
    if (f == nullptr) continue;
    any = f;
    static const char* kModes[] = {"inh", "#", "#", "dir", "ext", ",X", ",Y", "rel"};
    s += std::string(" ") + kModes[m] + " " + std::to_string(f->length) + "/" +
         std::to_string(f->cycles);
  }
  if (any == nullptr) return {};
  s += "  SXHINZVC ";
  for (hc11::Effect e : any->flags) {
    switch (e) {
      case hc11::Effect::kUnchanged: s += '-'; break;
      case hc11::Effect::kCleared: s += '0'; break;
      case hc11::Effect::kSet: s += '1'; break;
      case hc11::Effect::kChanged: s += '*'; break;
      case hc11::Effect::kClearedOnly: s += 'v'; break;
      case hc11::Effect::kUndefined: s += '?'; break;
    }
  }
  return s;
}

}  // namespace veltrane::help
