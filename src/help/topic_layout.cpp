#include "help/topic_layout.h"

#include <algorithm>

namespace veltrane::help {

namespace {

constexpr char kBullet[] = "\xA1\xA4";    // a middle dot
constexpr char kRuleChar[] = "\xA9\xA4";  // a horizontal box line
constexpr int kTableGap = 2;
constexpr int kNarrowGap = 1;  // between the columns of a table too wide for the line
constexpr int kNarrowestColumn = 4;

struct Token {
  std::string text;
  uint8_t attr = attr::kText;
  int16_t link = -1;
  bool space = false;
  bool newline = false;
};

bool IsLead(unsigned char c) { return c >= 0xA1 && c <= 0xF9; }
bool IsTrail(unsigned char c) { return c >= 0xA0 && c <= 0xFE; }

// Closing marks that never begin a line: they stay with what they follow.
bool IsClosingMark(unsigned char lead, unsigned char trail) {
  if (lead == 0xA1)
    return trail == 0xA2 || trail == 0xA3 || trail == 0xAF || trail == 0xB1 || trail == 0xB3 ||
           trail == 0xB5 || trail == 0xB7 || trail == 0xB9 || trail == 0xBB || trail == 0xBF;
  if (lead == 0xA3)
    return trail == 0xA1 || trail == 0xA9 || trail == 0xAC || trail == 0xAE || trail == 0xBA ||
           trail == 0xBB || trail == 0xBF || trail == 0xDD || trail == 0xFD;
  return false;
}

uint8_t AttrOf(SpanStyle style) {
  switch (style) {
    case SpanStyle::kPlain: return attr::kText;
    case SpanStyle::kCode: return attr::kCode;
    case SpanStyle::kStrong: return attr::kStrong;
    case SpanStyle::kLink: return attr::kLink;
  }
  return attr::kText;
}

class Tokens {
 public:
  // `plainAttr` takes the place of kText (a table's header row).
  Tokens(const Spans& spans, Layout& layout, uint8_t plainAttr) {
    for (const Span& s : spans) {
      uint8_t a = AttrOf(s.style);
      if (a == attr::kText) a = plainAttr;
      int16_t link = -1;
      if (s.style == SpanStyle::kLink) {
        link = static_cast<int16_t>(layout.links.size());
        layout.links.push_back(LaidLink{s.target, -1, 0});  // placed when it shows
      }
      Add(s.text, a, link);
    }
  }
  std::vector<Token> list;

 private:
  void Add(const std::string& t, uint8_t a, int16_t link) {
    size_t i = 0;
    while (i < t.size()) {
      const auto c = static_cast<unsigned char>(t[i]);
      if (c == ' ' || c == '\t') {
        list.push_back(Token{" ", a, link, true, false});
        ++i;
      } else if (c == '\n') {
        list.push_back(Token{"", a, link, false, true});
        ++i;
      } else if (IsLead(c) && i + 1 < t.size() && IsTrail(static_cast<unsigned char>(t[i + 1]))) {
        const auto trail = static_cast<unsigned char>(t[i + 1]);
        if (IsClosingMark(c, trail) && !list.empty() && !list.back().space &&
            !list.back().newline && list.back().link == link && list.back().attr == a)
          list.back().text += t.substr(i, 2);
        else
          list.push_back(Token{t.substr(i, 2), a, link, false, false});
        i += 2;
      } else {
        size_t end = i;
        while (end < t.size()) {
          const auto d = static_cast<unsigned char>(t[end]);
          if (d == ' ' || d == '\t' || d == '\n' || d >= 0x80) break;
          ++end;
        }
        if (end == i) end = i + 1;  // a stray high byte stands alone
        // An ASCII run right after another (a span's edge) joins it.
        if (!list.empty() && !list.back().space && !list.back().newline &&
            list.back().link == link && list.back().attr == a &&
            static_cast<unsigned char>(list.back().text.back()) < 0x80)
          list.back().text += t.substr(i, end - i);
        else
          list.push_back(Token{t.substr(i, end - i), a, link, false, false});
        i = end;
      }
    }
  }
};

void Put(LaidLine& l, const std::string& text, uint8_t a, int16_t link) {
  l.text += text;
  l.attrs.insert(l.attrs.end(), text.size(), a);
  l.links.insert(l.links.end(), text.size(), link);
}

// `part` (bytes, attributes and links) at the end of `l`.
void Append(LaidLine& l, const LaidLine& part) {
  l.text += part.text;
  l.attrs.insert(l.attrs.end(), part.attrs.begin(), part.attrs.end());
  l.links.insert(l.links.end(), part.links.begin(), part.links.end());
}

// The one part of a heading, a paragraph or an item.
const Spans& OnlyPart(const Block& b) {
  static const Spans kNone;
  return b.parts.empty() ? kNone : b.parts[0];
}

// The tokens in lines of at most `width` bytes.
std::vector<LaidLine> Flow(const std::vector<Token>& tokens, int width) {
  width = std::max(width, 2);
  std::vector<LaidLine> lines(1);
  const Token* space = nullptr;
  for (const Token& t : tokens) {
    if (t.newline) {
      lines.emplace_back();
      space = nullptr;
      continue;
    }
    if (t.space) {
      if (!lines.back().text.empty()) space = &t;
      continue;
    }
    std::string rest = t.text;
    while (!rest.empty()) {
      LaidLine* l = &lines.back();
      const size_t need = rest.size() + (space ? 1 : 0);
      if (!l->text.empty() && l->text.size() + need > static_cast<size_t>(width)) {
        lines.emplace_back();
        l = &lines.back();
        space = nullptr;
      }
      if (space) Put(*l, " ", space->attr, space->link);
      space = nullptr;
      // A word longer than the line is cut, never inside a character.
      size_t room = static_cast<size_t>(width) - l->text.size();
      size_t take = std::min(room, rest.size());
      if (take < rest.size()) {
        size_t k = 0;
        while (k < take) k += IsLead(static_cast<unsigned char>(rest[k])) && k + 1 < rest.size() ? 2 : 1;
        if (k > take) take = k - 2;
        if (take == 0) take = std::min<size_t>(2, rest.size());
      }
      Put(*l, rest.substr(0, take), t.attr, t.link);
      rest.erase(0, take);
    }
  }
  if (lines.size() > 1 && lines.back().text.empty()) lines.pop_back();
  return lines;
}

int Widest(const std::vector<LaidLine>& lines) {
  int w = 0;
  for (const LaidLine& l : lines) w = std::max(w, static_cast<int>(l.text.size()));
  return w;
}

class Builder {
 public:
  Builder(Layout& layout, int width) : out_(layout), width_(width) {}

  void AddBlock(const Block& b, BlockKind previous, bool first) {
    if (!first && !(b.kind == BlockKind::kItem && previous == BlockKind::kItem)) Blank();
    switch (b.kind) {
      case BlockKind::kHeading:
        Text(OnlyPart(b), 0, attr::kHeading);
        break;
      case BlockKind::kParagraph:
        Text(OnlyPart(b), 2 * b.level, attr::kText);
        break;
      case BlockKind::kItem: {
        const int indent = 2 * b.level;
        const size_t at = out_.lines.size();
        Text(OnlyPart(b), indent + 2, attr::kText);
        if (at < out_.lines.size()) {
          LaidLine& l = out_.lines[at];
          for (int i = 0; i < 2; ++i) {
            l.text[static_cast<size_t>(indent + i)] = kBullet[i];
            l.attrs[static_cast<size_t>(indent + i)] = attr::kText;
          }
        }
        break;
      }
      case BlockKind::kCode:
        for (const Spans& p : b.parts) {
          LaidLine l;
          Put(l, "  ", attr::kText, -1);
          std::string t = p.empty() ? std::string() : p[0].text;
          Put(l, t, attr::kCode, -1);
          Fit(l);
          Add(std::move(l));
        }
        break;
      case BlockKind::kTable:
        Table(b);
        break;
      case BlockKind::kRule:
        Rule(width_);
        break;
    }
  }

 private:
  void Blank() {
    if (!out_.lines.empty() && !out_.lines.back().text.empty()) Add(LaidLine{});
  }
  void Add(LaidLine l) { out_.lines.push_back(std::move(l)); }

  // Cut at the width, never inside a character.
  void Fit(LaidLine& l) {
    size_t k = 0, keep = 0;
    while (k < l.text.size()) {
      const size_t step = IsLead(static_cast<unsigned char>(l.text[k])) && k + 1 < l.text.size() ? 2 : 1;
      if (k + step > static_cast<size_t>(width_)) break;
      k += step;
      keep = k;
    }
    l.text.resize(keep);
    l.attrs.resize(keep);
    l.links.resize(keep);
  }

  void Rule(int length) {
    LaidLine l;
    for (int i = 0; i + 2 <= length; i += 2) Put(l, kRuleChar, attr::kRule, -1);
    Add(std::move(l));
  }

  // Wrapped text, every line indented by `indent` cells.
  void Text(const Spans& spans, int indent, uint8_t plainAttr) {
    Tokens tokens(spans, out_, plainAttr);
    std::vector<LaidLine> lines = Flow(tokens.list, width_ - indent);
    const int base = static_cast<int>(out_.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      LaidLine l;
      Put(l, std::string(static_cast<size_t>(indent), ' '), attr::kText, -1);
      Append(l, lines[i]);
      Place(l, base + static_cast<int>(i));
      Add(std::move(l));
    }
  }

  // Records where each link of `l` first shows.
  void Place(const LaidLine& l, int row) {
    for (size_t k = 0; k < l.links.size(); ++k) {
      const int16_t link = l.links[k];
      if (link < 0) continue;
      LaidLink& ll = out_.links[static_cast<size_t>(link)];
      if (ll.line < 0) {
        ll.line = row;
        ll.column = static_cast<int>(k);
      }
    }
  }

  void Table(const Block& b) {
    const size_t cols = b.columns;
    if (cols == 0) return;
    const size_t rows = b.parts.size() / cols;
    // Each cell's tokens, made once; links are numbered in reading order.
    std::vector<std::vector<Token>> cells;
    std::vector<int> natural(cols, 1);
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < cols; ++c) {
        Tokens t(b.parts[r * cols + c], out_, r == 0 ? attr::kHeading : attr::kText);
        natural[c] = std::max(natural[c], Widest(Flow(t.list, 1000)));
        cells.push_back(std::move(t.list));
      }
    std::vector<int> widths = natural;
    int gap = kTableGap;
    auto total = [&] {
      int sum = gap * static_cast<int>(cols - 1);
      for (int w : widths) sum += w;
      return sum;
    };
    if (total() > width_) gap = kNarrowGap;
    while (total() > width_) {
      auto widest = std::max_element(widths.begin(), widths.end());
      if (*widest <= kNarrowestColumn) break;
      --*widest;
    }
    for (size_t r = 0; r < rows; ++r) {
      std::vector<std::vector<LaidLine>> flowed;
      size_t height = 1;
      for (size_t c = 0; c < cols; ++c) {
        flowed.push_back(Flow(cells[r * cols + c], widths[c]));
        height = std::max(height, flowed.back().size());
      }
      const int base = static_cast<int>(out_.lines.size());
      for (size_t k = 0; k < height; ++k) {
        LaidLine l;
        for (size_t c = 0; c < cols; ++c) {
          if (c > 0) Put(l, std::string(static_cast<size_t>(gap), ' '), attr::kText, -1);
          const size_t start = l.text.size();
          if (k < flowed[c].size()) Append(l, flowed[c][k]);
          const size_t used = l.text.size() - start;
          if (c + 1 < cols && used < static_cast<size_t>(widths[c]))
            Put(l, std::string(static_cast<size_t>(widths[c]) - used, ' '), attr::kText, -1);
        }
        Fit(l);
        Place(l, base + static_cast<int>(k));
        Add(std::move(l));
      }
      if (r == 0 && rows > 1) Rule(std::min(total(), width_));
    }
  }

  Layout& out_;
  int width_;
};

}  // namespace

Layout LayOut(const Topic& topic, int width) {
  Layout layout;
  layout.width = std::max(width, 8);
  Builder builder(layout, layout.width);
  BlockKind previous = BlockKind::kRule;
  bool first = true;
  for (const Block& b : topic.blocks) {
    builder.AddBlock(b, previous, first);
    previous = b.kind;
    first = false;
  }
  return layout;
}

std::string RowText(const LaidLine& line) {
  std::string s = line.text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace veltrane::help
