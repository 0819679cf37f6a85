// Build-time compiler of Veltrane's help file. It reads the topic sources
// of help/ (CommonMark, parsed with libcmark), builds the instruction topics
// from the one 68HC11 instruction table and the register topics from the
// register data, checks that every link leads to a topic, converts all text
// to GB2312 and writes the compact help file the program reads.
// It also reads AS11's source, so that every directive AS11 takes has a
// topic and every message it prints an entry in the messages topic: the
// build stops where one is missing.
// Usage: make_help HELP_DIR AS11_SOURCE_DIR OUT_FILE
//
// A source file holds topics, each starting at a level-1 heading written
// "Title {#id}". Level-2 and level-3 headings, paragraphs, lists, code
// blocks and thematic breaks are the topic's text; a fenced block whose
// info string is "table" holds a table, one row a line with cells between
// "|" (the first row is the header, a row of dashes is left out). A comment
// "<!-- keys: WORD ... -->" gives the words Topic search finds the topic
// by. Links to topics are written [text](#id).
//
// Two files are read differently: in instructions.md each level-1 heading
// is a mnemonic and its short name ("LDAA Load A"), followed by the text
// and an example; in directives.md each heading names one directive (or
// several written "ZMB/BSZ") and its short name.
#include <cmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "directives.h"  // AS11's
#include "hc11/instruction_set.h"
#include "help/help_format.h"
#include "platform/gb2312_codec.h"

namespace {

namespace fs = std::filesystem;
using veltrane::help::Block;
using veltrane::help::BlockKind;
using veltrane::help::Span;
using veltrane::help::Spans;
using veltrane::help::SpanStyle;
using veltrane::help::Topic;

// Marks a soft line break until the spans are joined: a blank between two
// ASCII characters, nothing next to a Chinese one.
constexpr char kSoftBreak = '\x01';

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw Failure("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// ---- spans ----

void Append(Spans& spans, SpanStyle style, const std::string& text, const std::string& target) {
  if (text.empty()) return;
  if (!spans.empty() && spans.back().style == style && spans.back().target == target) {
    spans.back().text += text;
    return;
  }
  spans.push_back(Span{style, text, target});
}

void ResolveSoftBreaks(Spans& spans) {
  // Joined over the whole run of spans, so that a break at a span's edge
  // sees its neighbours.
  for (size_t i = 0; i < spans.size(); ++i) {
    std::string& t = spans[i].text;
    for (size_t k = 0; k < t.size(); ++k) {
      if (t[k] != kSoftBreak) continue;
      auto before = k > 0 ? static_cast<unsigned char>(t[k - 1])
                    : i > 0 && !spans[i - 1].text.empty()
                        ? static_cast<unsigned char>(spans[i - 1].text.back())
                        : 0;
      auto after = k + 1 < t.size() ? static_cast<unsigned char>(t[k + 1])
                   : i + 1 < spans.size() && !spans[i + 1].text.empty()
                       ? static_cast<unsigned char>(spans[i + 1].text.front())
                       : 0;
      const bool ascii = before != 0 && before < 0x80 && after != 0 && after < 0x80;
      if (ascii) {
        t[k] = ' ';
      } else {
        t.erase(k, 1);
        --k;
      }
    }
  }
  spans.erase(std::remove_if(spans.begin(), spans.end(), [](const Span& s) { return s.text.empty(); }),
              spans.end());
}

void CollectInlines(cmark_node* parent, SpanStyle style, const std::string& target, Spans& out) {
  for (cmark_node* n = cmark_node_first_child(parent); n; n = cmark_node_next(n)) {
    switch (cmark_node_get_type(n)) {
      case CMARK_NODE_TEXT:
        Append(out, style, cmark_node_get_literal(n), target);
        break;
      case CMARK_NODE_CODE:
        Append(out, target.empty() ? SpanStyle::kCode : style, cmark_node_get_literal(n), target);
        break;
      case CMARK_NODE_SOFTBREAK:
        Append(out, style, std::string(1, kSoftBreak), target);
        break;
      case CMARK_NODE_LINEBREAK:
        Append(out, style, "\n", target);
        break;
      case CMARK_NODE_EMPH:
      case CMARK_NODE_STRONG:
        CollectInlines(n, target.empty() ? SpanStyle::kStrong : style, target, out);
        break;
      case CMARK_NODE_LINK: {
        const std::string url = cmark_node_get_url(n);
        if (url.size() < 2 || url[0] != '#') throw Failure("a link must name a topic: " + url);
        CollectInlines(n, SpanStyle::kLink, url.substr(1), out);
        break;
      }
      default:
        break;  // inline HTML and images have no place here
    }
  }
}

Spans InlinesOf(cmark_node* parent) {
  Spans s;
  CollectInlines(parent, SpanStyle::kPlain, "", s);
  ResolveSoftBreaks(s);
  return s;
}

// One line of inline CommonMark (a table cell, a short name).
Spans ParseInline(const std::string& text) {
  cmark_node* doc = cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT);
  Spans s;
  if (cmark_node* p = cmark_node_first_child(doc);
      p && cmark_node_get_type(p) == CMARK_NODE_PARAGRAPH)
    s = InlinesOf(p);
  cmark_node_free(doc);
  return s;
}

Spans Plain(const std::string& text) { return Spans{Span{SpanStyle::kPlain, text, ""}}; }
Spans Code(const std::string& text) { return Spans{Span{SpanStyle::kCode, text, ""}}; }
Spans Link(const std::string& text, const std::string& target) {
  return Spans{Span{SpanStyle::kLink, text, target}};
}

Block Heading(int level, const std::string& text) {
  return Block{BlockKind::kHeading, static_cast<uint8_t>(level), 0, {Plain(text)}};
}
Block Paragraph(Spans spans) { return Block{BlockKind::kParagraph, 0, 0, {std::move(spans)}}; }

// A topic that lists the others of its kind: its heading and its
// introduction (inline CommonMark); the caller adds the list.
Topic Overview(const std::string& id, const std::string& title, const std::string& key,
               const std::string& introduction) {
  Topic t;
  t.id = id;
  t.title = title;
  t.keys = {key};
  t.blocks.push_back(Heading(1, title));
  t.blocks.push_back(Paragraph(ParseInline(introduction)));
  return t;
}

struct TableBuilder {
  Block block;
  explicit TableBuilder(std::vector<std::string> header) {
    block.kind = BlockKind::kTable;
    block.columns = static_cast<uint16_t>(header.size());
    for (const std::string& h : header) block.parts.push_back(Plain(h));
  }
  void Row(std::vector<Spans> cells) {
    if (cells.size() != block.columns) throw Failure("a table row has the wrong number of cells");
    for (Spans& c : cells) block.parts.push_back(std::move(c));
  }
};

Block TableFromText(const std::string& text) {
  Block b;
  b.kind = BlockKind::kTable;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '|') line.erase(0, 1);
    if (!line.empty() && line.back() == '|') line.pop_back();
    // Cells end at a "|" that no backslash escapes.
    std::vector<std::string> cells(1);
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
        cells.back() += '|';
        ++i;
      } else if (line[i] == '|') {
        cells.emplace_back();
      } else {
        cells.back() += line[i];
      }
    }
    for (std::string& c : cells) c = Trim(c);
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
          return !c.empty() && c.find_first_not_of("-: ") == std::string::npos;
        }))
      continue;
    if (b.columns == 0) b.columns = static_cast<uint16_t>(cells.size());
    if (cells.size() != b.columns) throw Failure("a table row has the wrong number of cells: " + line);
    for (const std::string& c : cells) b.parts.push_back(ParseInline(c));
  }
  if (b.columns == 0) throw Failure("an empty table");
  return b;
}

Block CodeBlock(const std::string& literal) {
  Block b;
  b.kind = BlockKind::kCode;
  std::istringstream in(literal);
  for (std::string line; std::getline(in, line);) b.parts.push_back(Code(line));
  return b;
}

// ---- topic sources ----

struct Section {
  std::string heading;  // the level-1 heading's text
  std::vector<std::string> keys;
  std::vector<Block> blocks;
};

void AddBlocks(cmark_node* n, int depth, Section& s);

void AddList(cmark_node* list, int depth, Section& s) {
  for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item)) {
    bool first = true;
    for (cmark_node* c = cmark_node_first_child(item); c; c = cmark_node_next(c)) {
      if (first && cmark_node_get_type(c) == CMARK_NODE_PARAGRAPH) {
        s.blocks.push_back(Block{BlockKind::kItem, static_cast<uint8_t>(depth), 0, {InlinesOf(c)}});
      } else if (cmark_node_get_type(c) == CMARK_NODE_LIST) {
        AddList(c, depth + 1, s);
      } else {
        AddBlocks(c, depth + 1, s);
      }
      first = false;
    }
  }
}

void AddBlocks(cmark_node* n, int depth, Section& s) {
  switch (cmark_node_get_type(n)) {
    case CMARK_NODE_HEADING:
      s.blocks.push_back(Block{BlockKind::kHeading,
                               static_cast<uint8_t>(cmark_node_get_heading_level(n)), 0,
                               {InlinesOf(n)}});
      break;
    case CMARK_NODE_PARAGRAPH: {
      Block b = Paragraph(InlinesOf(n));
      b.level = static_cast<uint8_t>(depth);
      s.blocks.push_back(std::move(b));
      break;
    }
    case CMARK_NODE_CODE_BLOCK: {
      const std::string info = Trim(cmark_node_get_fence_info(n));
      if (info == "table")
        s.blocks.push_back(TableFromText(cmark_node_get_literal(n)));
      else
        s.blocks.push_back(CodeBlock(cmark_node_get_literal(n)));
      break;
    }
    case CMARK_NODE_LIST:
      AddList(n, depth, s);
      break;
    case CMARK_NODE_THEMATIC_BREAK:
      s.blocks.push_back(Block{BlockKind::kRule, 0, 0, {}});
      break;
    case CMARK_NODE_BLOCK_QUOTE:
      for (cmark_node* c = cmark_node_first_child(n); c; c = cmark_node_next(c))
        AddBlocks(c, depth + 1, s);
      break;
    case CMARK_NODE_HTML_BLOCK: {
      const std::string html = Trim(cmark_node_get_literal(n));
      const std::string open = "<!-- keys:";
      if (html.rfind(open, 0) == 0) {
        const size_t end = html.find("-->");
        for (const std::string& w : Words(html.substr(open.size(), end - open.size())))
          s.keys.push_back(Upper(w));
      }
      break;
    }
    default:
      break;
  }
}

std::vector<Section> ReadSections(const fs::path& file) {
  const std::string text = ReadFile(file);
  cmark_node* doc = cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT);
  std::vector<Section> sections;
  for (cmark_node* n = cmark_node_first_child(doc); n; n = cmark_node_next(n)) {
    if (cmark_node_get_type(n) == CMARK_NODE_HEADING && cmark_node_get_heading_level(n) == 1) {
      Section s;
      for (const Span& span : InlinesOf(n)) s.heading += span.text;
      sections.push_back(std::move(s));
      continue;
    }
    if (sections.empty()) continue;  // a file's preface is for its editors
    AddBlocks(n, 0, sections.back());
  }
  cmark_node_free(doc);
  return sections;
}

// "Title {#id}" into its title and id.
Topic TopicOf(Section s, const fs::path& file) {
  Topic t;
  const size_t open = s.heading.rfind("{#");
  if (open == std::string::npos || s.heading.back() != '}')
    throw Failure(file.string() + ": the topic \"" + s.heading + "\" has no {#id}");
  t.id = s.heading.substr(open + 2, s.heading.size() - open - 3);
  t.title = Trim(s.heading.substr(0, open));
  t.keys = std::move(s.keys);
  t.blocks = std::move(s.blocks);
  return t;
}

// ---- instructions ----

const char* ModeName(hc11::Mode m) {
  switch (m) {
    case hc11::Mode::kInherent: return "固有";
    case hc11::Mode::kImmediate8:
    case hc11::Mode::kImmediate16: return "立即";
    case hc11::Mode::kDirect: return "直接";
    case hc11::Mode::kExtended: return "扩展";
    case hc11::Mode::kIndexedX: return "变址 X";
    case hc11::Mode::kIndexedY: return "变址 Y";
    case hc11::Mode::kRelative: return "相对";
  }
  return "";
}

// The operand as a source line writes it, with the customary letters for
// the bytes: ii (8-bit immediate), jj kk (16-bit), dd (direct address),
// hh ll (extended), ff (index offset), mm (mask), rr (branch offset).
std::string SourceOperand(const hc11::Form& f) {
  std::string address;
  switch (f.mode) {
    case hc11::Mode::kInherent: return "";
    case hc11::Mode::kImmediate8: return "#$ii";
    case hc11::Mode::kImmediate16: return "#$jjkk";
    case hc11::Mode::kRelative: return "rr";
    case hc11::Mode::kDirect: address = "$dd"; break;
    case hc11::Mode::kExtended: address = "$hhll"; break;
    case hc11::Mode::kIndexedX: address = "$ff,X"; break;
    case hc11::Mode::kIndexedY: address = "$ff,Y"; break;
  }
  if (f.kind == hc11::Kind::kBit) return address + " #$mm";
  if (f.kind == hc11::Kind::kBitBranch) return address + " #$mm rr";
  return address;
}

std::string Hex2(unsigned v) {
  static const char* digits = "0123456789ABCDEF";
  return std::string{digits[(v >> 4) & 15], digits[v & 15]};
}

std::string MachineCode(const hc11::Form& f) {
  std::string s = f.prefix ? Hex2(f.prefix) + " " : "";
  s += Hex2(f.opcode);
  switch (f.mode) {
    case hc11::Mode::kInherent: break;
    case hc11::Mode::kImmediate8: s += " ii"; break;
    case hc11::Mode::kImmediate16: s += " jj kk"; break;
    case hc11::Mode::kDirect: s += " dd"; break;
    case hc11::Mode::kExtended: s += " hh ll"; break;
    case hc11::Mode::kIndexedX:
    case hc11::Mode::kIndexedY: s += " ff"; break;
    case hc11::Mode::kRelative: s += " rr"; break;
  }
  if (f.kind != hc11::Kind::kPlain) s += " mm";
  if (f.kind == hc11::Kind::kBitBranch) s += " rr";
  return s;
}

// Full-width marks, so that every column of the flags table is two cells.
const char* EffectMark(hc11::Effect e) {
  switch (e) {
    case hc11::Effect::kUnchanged: return "－";
    case hc11::Effect::kCleared: return "０";
    case hc11::Effect::kSet: return "１";
    case hc11::Effect::kChanged: return "Δ";
    case hc11::Effect::kClearedOnly: return "↓";
    case hc11::Effect::kUndefined: return "？";
  }
  return "";
}

std::string Arrows(std::string s) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"<->", "←→"}, {"->", "→"}, {"<-", "←"}}) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
      s.replace(p, from.size(), to);
  }
  return s;
}

struct Mnemonic {
  std::string name;
  std::vector<const hc11::Form*> forms;
};

std::vector<Mnemonic> Mnemonics() {
  std::map<std::string, Mnemonic> byName;
  for (const hc11::Form& f : hc11::AllForms()) {
    Mnemonic& m = byName[std::string(f.mnemonic)];
    m.name = f.mnemonic;
    m.forms.push_back(&f);
  }
  std::vector<Mnemonic> out;
  for (auto& [name, m] : byName) {
    std::stable_sort(m.forms.begin(), m.forms.end(), [](const hc11::Form* a, const hc11::Form* b) {
      return static_cast<int>(a->mode) < static_cast<int>(b->mode);
    });
    out.push_back(std::move(m));
  }
  return out;
}

std::string InstructionId(const std::string& mnemonic) { return "ins-" + Lower(mnemonic); }

std::vector<Topic> InstructionTopics(const fs::path& file) {
  std::vector<Mnemonic> all = Mnemonics();
  std::set<std::string> known;
  for (const Mnemonic& m : all) known.insert(m.name);
  std::map<std::string, Section> texts;
  for (Section& s : ReadSections(file)) {
    const std::vector<std::string> w = Words(s.heading);
    if (w.empty()) throw Failure(file.string() + ": an empty heading");
    const std::string name = w[0];
    if (!known.count(name)) throw Failure(file.string() + ": " + name + " is not a mnemonic of the table");
    if (texts.count(name)) throw Failure(file.string() + ": " + name + " twice");
    texts.emplace(name, std::move(s));
  }
  std::vector<Topic> topics;
  for (const Mnemonic& m : all) {
    auto it = texts.find(m.name);
    if (it == texts.end()) throw Failure(file.string() + ": no text for " + m.name);
    Section& s = it->second;
    const std::string shortName = Trim(s.heading.substr(m.name.size()));
    Topic t;
    t.id = InstructionId(m.name);
    t.title = m.name + " " + shortName;
    t.keys.push_back(m.name);
    for (const hc11::Alias& a : hc11::AllAliases())
      if (a.canonical == m.name) t.keys.push_back(std::string(a.spelling));
    const hc11::Form& first = *m.forms.front();
    t.blocks.push_back(Heading(1, t.title));
    Spans op = Plain("操作: ");
    Append(op, SpanStyle::kCode, Arrows(std::string(first.operation)), "");
    t.blocks.push_back(Paragraph(op));
    // The text and the example as written; the example is the code block.
    std::vector<Block> example;
    for (Block& b : s.blocks) (b.kind == BlockKind::kCode ? example : t.blocks).push_back(b);

    t.blocks.push_back(Heading(2, "寻址方式"));
    TableBuilder modes({"方式", "写法", "机器码", "字节", "周期"});
    for (const hc11::Form* f : m.forms) {
      const std::string operand = SourceOperand(*f);
      modes.Row({Plain(ModeName(f->mode)), Code(m.name + (operand.empty() ? "" : " " + operand)),
                 Code(MachineCode(*f)), Plain(std::to_string(f->length)),
                 Plain(std::to_string(f->cycles))});
    }
    t.blocks.push_back(modes.block);

    t.blocks.push_back(Heading(2, "条件码"));
    const std::vector<std::string> names{"Ｓ", "Ｘ", "Ｈ", "Ｉ", "Ｎ", "Ｚ", "Ｖ", "Ｃ"};
    TableBuilder flags(names);
    std::vector<Spans> marks;
    for (hc11::Effect e : first.flags) marks.push_back(Plain(EffectMark(e)));
    flags.Row(marks);
    t.blocks.push_back(flags.block);
    Spans legend = Plain("－ 不变, ０ 清零, １ 置位, Δ 按结果变化, ↓ 只能由 1 变 0, ？ 不定 (见");
    Append(legend, SpanStyle::kLink, "条件码寄存器", "ccr");
    Append(legend, SpanStyle::kPlain, ")", "");
    t.blocks.push_back(Paragraph(legend));
    if (!example.empty()) {
      t.blocks.push_back(Heading(2, "例"));
      for (Block& b : example) t.blocks.push_back(std::move(b));
    }
    topics.push_back(std::move(t));
  }
  // The overview: every mnemonic with its operation.
  Topic overview = Overview(
      "instructions", "68HC11 指令表", "INSTRUCTIONS",
      "每条指令一个主题: 操作, 各寻址方式的写法、机器码 (含页前缀)、字节数和 E 周期, "
      "对条件码的影响和例子。在编辑器里把光标放在助记符上按 Ctrl+F1 也能直接打开。");
  TableBuilder table({"指令", "操作"});
  for (const Mnemonic& m : all)
    table.Row({Link(m.name, InstructionId(m.name)),
               Code(Arrows(std::string(m.forms.front()->operation)))});
  overview.blocks.push_back(table.block);
  topics.insert(topics.begin(), std::move(overview));
  return topics;
}

// ---- AS11's source: its directive names and its message texts ----
//
// AS11 is a program of its own; the help keeps up with it by reading its
// source. The directives are the string literals there that AS11's own
// FindDirective takes. The message texts are the string literals of the
// statements that report (those naming Error, Warning, Fail, InRange,
// message, messages, fault or diagnostics, or writing to `out <<` or
// `err <<`), and of the bodies of the functions such a statement calls
// (a mode's name, a file's fault). Each such text that reads as words
// must stand in the messages topic as it is written.

struct CppToken {
  enum Kind { kName, kString, kCharacter, kNumber, kMark } kind;
  std::string text;  // a string's characters with its escapes read
  int line = 0;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The characters of a quoted literal from `i` (on the opening quote) to
// its closing quote; `i` is left after it.
std::string QuotedText(const std::string& s, size_t& i, int& line) {
  const char quote = s[i++];
  std::string text;
  while (i < s.size() && s[i] != quote) {
    char c = s[i++];
    if (c == '\n') ++line;  // an unclosed literal: stop at nothing
    if (c == '\\' && i < s.size()) {
      const char e = s[i++];
      switch (e) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        case 'f': c = '\f'; break;
        case '0': c = '\0'; break;
        case 'x': {
          unsigned v = 0;
          for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
            const auto d = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(s[i])));
            v = v * 16 + (std::isdigit(d) ? d - '0' : d - 'a' + 10);
          }
          c = static_cast<char>(v);
          break;
        }
        case '\n': ++line; continue;
        default: c = e;
      }
    }
    text += c;
  }
  if (i < s.size()) ++i;
  return text;
}

std::vector<CppToken> CppTokens(const std::string& s) {
  std::vector<CppToken> out;
  int line = 1;
  bool lineStart = true;
  auto push = [&](CppToken::Kind kind, std::string text, int at) {
    // "a" "b" is one literal, as the compiler reads it.
    if (kind == CppToken::kString && !out.empty() && out.back().kind == CppToken::kString)
      out.back().text += text;
    else
      out.push_back(CppToken{kind, std::move(text), at});
  };
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
      lineStart = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (lineStart && c == '#') {  // a preprocessor line and its continuations
      while (i < s.size() && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') ++line, ++i;
        ++i;
      }
      continue;
    }
    lineStart = false;
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (s.compare(i, 2, "/*") == 0) {
      const size_t close = s.find("*/", i + 2);
      const size_t end = close == std::string::npos ? s.size() : close + 2;
      line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                          s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
      i = end;
      continue;
    }
    const int at = line;
    if (c == '"' || c == '\'') {
      std::string text = QuotedText(s, i, line);
      push(c == '"' ? CppToken::kString : CppToken::kCharacter, std::move(text), at);
      continue;
    }
    if (IsNameStart(c)) {
      const size_t begin = i;
      while (i < s.size() && IsNameChar(s[i])) ++i;
      const std::string name = s.substr(begin, i - begin);
      if (i < s.size() && s[i] == '"' && name.back() == 'R') {
        // R"x(...)x"
        const size_t open = s.find('(', i);
        if (open == std::string::npos) throw Failure("a raw string without its (");
        const std::string closing = ")" + s.substr(i + 1, open - i - 1) + "\"";
        const size_t close = s.find(closing, open);
        if (close == std::string::npos) throw Failure("a raw string without its end");
        const std::string text = s.substr(open + 1, close - open - 1);
        line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        push(CppToken::kString, text, at);
        i = close + closing.size();
        continue;
      }
      if (i < s.size() && s[i] == '"' && (name == "u8" || name == "u" || name == "U" || name == "L"))
        continue;  // the literal follows
      push(CppToken::kName, name, at);
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      const size_t begin = i;
      while (i < s.size() && (IsNameChar(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
      push(CppToken::kNumber, s.substr(begin, i - begin), at);
      continue;
    }
    push(CppToken::kMark, std::string(1, c), at);
    ++i;
  }
  return out;
}

struct SourceText {
  std::string text;
  std::string where;  // FILE:LINE
};

struct As11Source {
  std::vector<SourceText> literals;  // every string literal
  std::vector<SourceText> messages;  // those that are, or are part of, a message
};

bool IsMark(const CppToken& t, char c) { return t.kind == CppToken::kMark && t.text[0] == c; }

struct ScannedFile {
  std::string name;
  std::vector<CppToken> tokens;
  std::string Where(const CppToken& t) const { return name + ":" + std::to_string(t.line); }
};

// The string literals of every function body in the file, by the
// function's name: a body is the braces after "NAME(...)" (and a const or
// override), not after if, for, while, switch or a lambda.
void AddBodyLiterals(const ScannedFile& f, std::map<std::string, std::vector<SourceText>>& bodies) {
  static const std::set<std::string> kControl = {"if", "for", "while", "switch", "catch"};
  static const std::set<std::string> kQualifiers = {"const", "override", "noexcept", "final"};
  const std::vector<CppToken>& t = f.tokens;
  for (size_t k = 1; k < t.size(); ++k) {
    if (!IsMark(t[k], '{')) continue;
    size_t close = k - 1;
    while (close > 0 && t[close].kind == CppToken::kName && kQualifiers.count(t[close].text)) --close;
    if (!IsMark(t[close], ')')) continue;
    int depth = 0;
    size_t open = close;
    for (;; --open) {
      if (IsMark(t[open], ')')) ++depth;
      if (IsMark(t[open], '(') && --depth == 0) break;
      if (open == 0) break;
    }
    if (depth != 0 || open == 0 || t[open - 1].kind != CppToken::kName ||
        kControl.count(t[open - 1].text))
      continue;
    std::vector<SourceText>& body = bodies[t[open - 1].text];
    int braces = 0;
    for (size_t b = k; b < t.size(); ++b) {
      if (IsMark(t[b], '{')) ++braces;
      if (IsMark(t[b], '}') && --braces == 0) break;
      if (t[b].kind == CppToken::kString) body.push_back({t[b].text, f.Where(t[b])});
    }
  }
}

// The literals of the file's reporting statements into `messages`, and the
// names of the functions those statements call into `called`. Statements
// end at ";", "{" and "}" outside parentheses.
void AddReportedLiterals(const ScannedFile& f, std::vector<SourceText>& messages,
                         std::set<std::string>& called) {
  static const std::set<std::string> kReporting = {"Error",   "Warning",  "Fail",  "InRange",
                                                   "message", "messages", "fault", "diagnostics"};
  const std::vector<CppToken>& t = f.tokens;
  size_t begin = 0;
  int depth = 0;
  for (size_t k = 0; k <= t.size(); ++k) {
    if (k < t.size()) {
      if (IsMark(t[k], '(') || IsMark(t[k], '[')) ++depth;
      if (IsMark(t[k], ')') || IsMark(t[k], ']')) --depth;
      if (depth > 0 || !(IsMark(t[k], ';') || IsMark(t[k], '{') || IsMark(t[k], '}'))) continue;
    }
    bool reports = false;
    for (size_t j = begin; j < k && !reports; ++j)
      reports = t[j].kind == CppToken::kName &&
                (kReporting.count(t[j].text) ||
                 ((t[j].text == "out" || t[j].text == "err") && j + 2 < k && IsMark(t[j + 1], '<') &&
                  IsMark(t[j + 2], '<')));
    for (size_t j = begin; reports && j < k; ++j) {
      if (t[j].kind == CppToken::kString) messages.push_back({t[j].text, f.Where(t[j])});
      if (t[j].kind == CppToken::kName && j + 1 < k && IsMark(t[j + 1], '(')) called.insert(t[j].text);
    }
    begin = k + 1;
    depth = 0;
  }
}

As11Source ReadAs11Source(const fs::path& dir) {
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".cpp" || ext == ".h") paths.push_back(e.path());
  }
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) throw Failure(dir.string() + " holds no AS11 source");
  As11Source source;
  std::map<std::string, std::vector<SourceText>> bodies;
  std::set<std::string> called;
  for (const fs::path& p : paths) {
    const ScannedFile f{p.string(), CppTokens(ReadFile(p))};
    for (const CppToken& t : f.tokens)
      if (t.kind == CppToken::kString) source.literals.push_back({t.text, f.Where(t)});
    AddBodyLiterals(f, bodies);
    AddReportedLiterals(f, source.messages, called);
  }
  for (const std::string& name : called)
    if (const auto it = bodies.find(name); it != bodies.end())
      source.messages.insert(source.messages.end(), it->second.begin(), it->second.end());
  return source;
}

// The directive names AS11 takes, in the order its source names them.
std::vector<std::string> As11Directives(const As11Source& source) {
  std::vector<std::string> names;
  for (const SourceText& l : source.literals)
    if (as11::FindDirective(l.text) &&
        std::find(names.begin(), names.end(), l.text) == names.end())
      names.push_back(l.text);
  if (names.empty()) throw Failure("no directive names found in AS11's source");
  return names;
}

// Text that reads as words ("a FIFO", "ENDR without REPEAT"), not a name
// ("EQU") or a digit string: two letters together, one in lower case.
bool IsWording(const std::string& s) {
  bool lower = false, word = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    lower = lower || std::islower(c);
    word = word || (i > 0 && std::isalpha(c) && std::isalpha(static_cast<unsigned char>(s[i - 1])));
  }
  return lower && word;
}

// Every message text of AS11 in the topic that explains the messages.
void CheckMessages(const std::vector<Topic>& topics, const As11Source& source) {
  const auto topic = std::find_if(topics.begin(), topics.end(),
                                  [](const Topic& t) { return t.id == "as11-messages"; });
  if (topic == topics.end()) throw Failure("there is no topic as11-messages");
  std::string text;
  for (const Block& b : topic->blocks)
    for (const Spans& p : b.parts) {
      for (const Span& s : p) text += s.text;
      text += '\n';
    }
  std::set<std::string> missing;
  std::string report;
  for (const SourceText& m : source.messages) {
    const size_t b = m.text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) continue;
    const std::string shown = m.text.substr(b, m.text.find_last_not_of(" \t\r\n") - b + 1);
    if (!IsWording(shown) || text.find(shown) != std::string::npos) continue;
    if (missing.insert(shown).second) report += "\n  " + m.where + ": \"" + shown + "\"";
  }
  if (!report.empty())
    throw Failure("AS11 prints these texts, which the topic as11-messages does not explain:" + report);
}

// ---- directives ----

// The directive topics; each spelling a heading names is one of
// `directives` (AS11's), and each of those has a topic.
std::vector<Topic> DirectiveTopics(const fs::path& file, const std::vector<std::string>& directives) {
  std::vector<Topic> topics;
  std::set<std::string> explained;
  Topic overview = Overview("as11-directives", "AS11 伪指令", "DIRECTIVES",
                            "伪指令写在操作字段, 和指令一样不分大小写。标号写在第一列。"
                            "C 语言预处理器的写法 (`#include`、`#ifdef` ...) 可以从第一列写起。"
                            "一个伪指令有几种写法时, 它们写在同一个主题里。");
  TableBuilder table({"伪指令", "作用"});
  for (Section& s : ReadSections(file)) {
    const std::vector<std::string> w = Words(s.heading);
    if (w.empty()) throw Failure(file.string() + ": an empty heading");
    Topic t;
    std::string names = w[0];
    t.title = Trim(s.heading);
    t.keys = std::move(s.keys);
    for (size_t start = 0;;) {
      const size_t slash = names.find('/', start);
      const std::string name = Upper(names.substr(start, slash - start));
      if (!as11::FindDirective(name))
        throw Failure(file.string() + ": " + name + " is not a directive of AS11");
      explained.insert(name);
      t.keys.push_back(name);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    t.id = "dir-" + Lower(names.substr(0, names.find('/')));
    t.blocks.push_back(Heading(1, t.title));
    for (Block& b : s.blocks) t.blocks.push_back(std::move(b));
    table.Row({Link(names, t.id), Plain(Trim(s.heading.substr(names.size())))});
    topics.push_back(std::move(t));
  }
  overview.blocks.push_back(table.block);
  topics.insert(topics.begin(), std::move(overview));
  std::string unexplained;
  for (const std::string& d : directives)
    if (!explained.count(d)) unexplained += " " + d;
  if (!unexplained.empty())
    throw Failure(file.string() + ": no topic names the AS11 directives" + unexplained);
  return topics;
}

// ---- registers ----

struct RegisterBit {
  std::string name;
  std::string meaning;
};

struct Register {
  unsigned address = 0;
  std::string name;
  std::vector<std::string> chips;
  int size = 1;
  std::string title;
  std::vector<std::string> bits;  // bit 7 first; "-" for none
  std::string reset;
  std::vector<RegisterBit> meanings;
  std::vector<std::string> notes;
  std::string id;
};

std::string Hex4(unsigned v) { return Hex2(v >> 8) + Hex2(v & 0xFF); }

std::vector<Register> ReadRegisters(const fs::path& file) {
  std::istringstream in(ReadFile(file));
  std::vector<Register> regs;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    throw Failure(file.string() + ":" + std::to_string(lineNo) + ": " + why);
  };
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("register ", 0) == 0) {
      const std::vector<std::string> w = Words(line);
      if (w.size() < 4 || w[1].size() != 5 || w[1][0] != '$') fail("register $ADDR NAME CHIPS...");
      Register r;
      r.address = static_cast<unsigned>(std::stoul(w[1].substr(1), nullptr, 16));
      r.name = w[2];
      r.chips.assign(w.begin() + 3, w.end());
      regs.push_back(std::move(r));
      continue;
    }
    if (regs.empty()) fail("a value before the first register");
    Register& r = regs.back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) fail("key = value");
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    if (key == "title") {
      r.title = value;
    } else if (key == "size") {
      r.size = std::stoi(value);
    } else if (key == "bits") {
      r.bits = Words(value);
      if (r.bits.size() != 8) fail("bits names eight bits, bit 7 first");
    } else if (key == "reset") {
      r.reset = value;
    } else if (key.rfind("bit ", 0) == 0) {
      r.meanings.push_back(RegisterBit{Trim(key.substr(4)), value});
    } else if (key == "note") {
      r.notes.push_back(value);
    } else {
      fail("unknown key " + key);
    }
  }
  for (Register& r : regs) {
    if (r.title.empty()) throw Failure(file.string() + ": " + r.name + " has no title");
    for (const RegisterBit& b : r.meanings)
      if (std::find(r.bits.begin(), r.bits.end(), b.name) == r.bits.end())
        throw Failure(file.string() + ": " + r.name + " has no bit " + b.name);
  }
  return regs;
}

std::string Join(const std::vector<std::string>& v, const std::string& sep) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : sep) + x;
  return s;
}

std::string WithoutSlashes(const std::string& name) {
  std::string s;
  for (char c : name)
    if (c != '/') s += c;
  return s;
}

std::vector<Topic> RegisterTopics(const fs::path& file) {
  std::vector<Register> regs = ReadRegisters(file);
  std::set<std::string> ids;
  for (Register& r : regs) {
    // A name two chips give different registers takes the chips too.
    r.id = "reg-" + Lower(WithoutSlashes(r.name));
    if (!ids.insert(r.id).second) {
      r.id += "-" + Lower(Join(r.chips, "-"));
      if (!ids.insert(r.id).second) throw Failure(file.string() + ": two " + r.name);
    }
  }
  std::vector<Topic> topics;
  std::set<std::string> addressTaken;
  for (const Register& r : regs) {
    Topic t;
    t.id = r.id;
    t.title = r.name + " " + r.title;
    t.keys.push_back(Upper(r.name));
    if (const std::string joined = WithoutSlashes(r.name); joined != r.name)
      t.keys.push_back(Upper(joined));
    for (int i = 0; i < r.size; ++i) {
      // An address two chips use differently finds the first register
      // listed there; the others link to each other.
      const std::string a = "$" + Hex4(r.address + static_cast<unsigned>(i));
      if (addressTaken.insert(a).second) t.keys.push_back(a);
    }
    t.blocks.push_back(Heading(1, t.title));
    std::string where = "地址 $" + Hex4(r.address);
    if (r.size > 1) where += "-$" + Hex4(r.address + static_cast<unsigned>(r.size) - 1);
    where += " (复位后寄存器块在 $1000; 写 INIT 可以移动)。芯片: " + Join(r.chips, ", ") + "。";
    t.blocks.push_back(Paragraph(Plain(where)));
    // A reset value of one word a bit is a row of the bits table.
    const std::vector<std::string> resetBits = Words(r.reset);
    const bool resetInTable = !r.bits.empty() && resetBits.size() == 8;
    if (!r.bits.empty()) {
      TableBuilder bits({"位", "7", "6", "5", "4", "3", "2", "1", "0"});
      std::vector<Spans> names{Plain("名称")};
      for (const std::string& b : r.bits) names.push_back(Code(b));
      bits.Row(names);
      if (resetInTable) {
        std::vector<Spans> reset{Plain("复位")};
        for (const std::string& v : resetBits) reset.push_back(Plain(v));
        bits.Row(reset);
      }
      t.blocks.push_back(bits.block);
    }
    if (!r.reset.empty() && !resetInTable)
      t.blocks.push_back(Paragraph(Plain("复位值: " + r.reset)));
    if (!r.meanings.empty()) {
      TableBuilder meanings({"位", "含义"});
      for (const RegisterBit& b : r.meanings) meanings.Row({Code(b.name), ParseInline(b.meaning)});
      t.blocks.push_back(meanings.block);
    }
    if (!r.notes.empty()) {
      t.blocks.push_back(Heading(2, "注意"));
      for (const std::string& n : r.notes)
        t.blocks.push_back(Block{BlockKind::kItem, 0, 0, {ParseInline(n)}});
    }
    // The same address on another chip.
    for (const Register& other : regs)
      if (&other != &r && other.address == r.address) {
        Spans s = Plain("在 " + Join(other.chips, ", ") + " 上这个地址是 ");
        Append(s, SpanStyle::kLink, other.name, other.id);
        Append(s, SpanStyle::kPlain, "。", "");
        t.blocks.push_back(Paragraph(s));
      }
    t.blocks.push_back(Paragraph(Link("寄存器一览", "registers")));
    topics.push_back(std::move(t));
  }
  Topic overview = Overview(
      "registers", "片内寄存器一览 (E9, A8)", "REGISTERS",
      "复位后 64 个寄存器在 $1000-$103F。表中没有的地址是保留的。芯片一栏写出哪种芯片有这个寄存器。");
  TableBuilder table({"地址", "名称", "作用", "芯片"});
  for (const Register& r : regs)
    table.Row({Code("$" + Hex4(r.address)), Link(r.name, r.id), Plain(r.title),
               Plain(Join(r.chips, " "))});
  overview.blocks.push_back(table.block);
  topics.insert(topics.begin(), std::move(overview));
  return topics;
}

// ---- the whole ----

std::string ToGb(const std::string& utf8, const std::string& where) {
  auto gb = veltrane::platform::Utf8ToGb2312(utf8);
  if (!gb) throw Failure(where + ": text GB2312 cannot hold: " + utf8);
  return *gb;
}

void ConvertTopic(Topic& t) {
  const std::string where = "topic " + t.id;
  t.title = ToGb(t.title, where);
  for (Block& b : t.blocks)
    for (Spans& p : b.parts)
      for (Span& s : p) s.text = ToGb(s.text, where);
}

void CheckTopics(const std::vector<Topic>& topics) {
  std::set<std::string> ids;
  std::map<std::string, std::string> keys;
  for (const Topic& t : topics) {
    if (!ids.insert(t.id).second) throw Failure("two topics have the id " + t.id);
    for (const std::string& k : t.keys)
      if (!keys.emplace(k, t.id).second)
        throw Failure("topics " + keys[k] + " and " + t.id + " both have the key " + k);
  }
  for (const Topic& t : topics)
    for (const Block& b : t.blocks)
      for (const Spans& p : b.parts)
        for (const Span& s : p)
          if (s.style == SpanStyle::kLink && !ids.count(s.target))
            throw Failure("topic " + t.id + " links to " + s.target + ", which is no topic");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_help HELP_DIR AS11_SOURCE_DIR OUT_FILE\n";
    return 2;
  }
  try {
    const fs::path dir = argv[1];
    const As11Source as11Source = ReadAs11Source(argv[2]);
    const char* outFile = argv[3];
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".md") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Topic> topics;
    for (const fs::path& f : files) {
      std::vector<Topic> more;
      if (f.filename() == "instructions.md") {
        more = InstructionTopics(f);
      } else if (f.filename() == "directives.md") {
        more = DirectiveTopics(f, As11Directives(as11Source));
      } else {
        for (Section& s : ReadSections(f)) more.push_back(TopicOf(std::move(s), f));
      }
      for (Topic& t : more) topics.push_back(std::move(t));
    }
    for (Topic& t : RegisterTopics(dir / "registers.txt")) topics.push_back(std::move(t));
    CheckTopics(topics);
    CheckMessages(topics, as11Source);
    for (Topic& t : topics) ConvertTopic(t);
    const std::string bytes = veltrane::help::EncodeHelp(topics);
    std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw Failure(std::string("cannot write ") + outFile);
  } catch (const std::exception& e) {
    std::cerr << "make_help: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
