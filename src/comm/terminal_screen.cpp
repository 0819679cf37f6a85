#include "comm/terminal_screen.h"

#include <algorithm>

namespace veltrane::comm {

namespace {

constexpr uint8_t kBel = 0x07;
constexpr uint8_t kBs = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDel = 0x7F;
constexpr size_t kTabStop = 8;
constexpr int kMaxParam = 9999;

bool IsLead(uint8_t b) { return b >= 0xA1 && b <= 0xF9; }
bool IsTrail(uint8_t b) { return b >= 0xA0 && b <= 0xFE; }
bool IsHigh(char c) { return static_cast<uint8_t>(c) >= 0x80; }

const char kDigits[] = "0123456789ABCDEF";

std::string HexCell(uint8_t b) { return std::string{'<', kDigits[b >> 4], kDigits[b & 15], '>'}; }

// The byte lengths of the characters of a stored line.
size_t CharLength(const std::string& line, size_t i) {
  return (IsHigh(line[i]) && i + 1 < line.size()) ? 2 : 1;
}

// At most `width` bytes from `from`, never half a pair.
size_t PieceLength(const std::string& line, size_t from, size_t width) {
  size_t n = 0;
  while (from + n < line.size()) {
    const size_t len = CharLength(line, from + n);
    if (n + len > width) break;
    n += len;
  }
  // A width of one cannot hold a pair: show it anyway rather than loop.
  if (n == 0 && from < line.size()) n = CharLength(line, from);
  return n;
}

std::vector<size_t> PieceStarts(const std::string& line, size_t width) {
  std::vector<size_t> starts;
  size_t from = 0;
  do {
    starts.push_back(from);
    from += PieceLength(line, from, std::max<size_t>(width, 1));
  } while (from < line.size());
  return starts;
}

}  // namespace

// Every byte >= 80h kept in a line is half of a pair (lone ones are kept as
// "<XX>"), so a run of such bytes is pairs from its start.
bool IsTrailAt(const std::string& line, size_t p) {
  if (p >= line.size() || !IsHigh(line[p])) return false;
  size_t start = p;
  while (start > 0 && IsHigh(line[start - 1])) --start;
  return (p - start) % 2 == 1;
}

uint8_t PcColour(int ansi) {
  static constexpr uint8_t kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7];
}

std::vector<std::string> WrapLine(const std::string& line, size_t width) {
  std::vector<std::string> pieces;
  const std::vector<size_t> starts = PieceStarts(line, width);
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : line.size();
    pieces.push_back(line.substr(starts[i], end - starts[i]));
  }
  return pieces;
}

TerminalScreen::TerminalScreen() {
  lines_.emplace_back();
  attrs_.emplace_back();
}

uint8_t TerminalScreen::Attribute() const {
  uint8_t fg = static_cast<uint8_t>(fg_ | (bold_ && fg_ < 8 ? 8 : 0));
  uint8_t bg = bg_;
  if (reverse_) std::swap(fg, bg);
  return static_cast<uint8_t>((bg << 4) | (fg & 0x0F));
}

void TerminalScreen::TrimScrollBack() {
  while (lines_.size() > kScrollBackLines) {
    lines_.pop_front();
    attrs_.pop_front();
    if (row_ > 0) --row_;
    if (savedLine_ > 0) --savedLine_;
  }
}

void TerminalScreen::NewLine() {
  if (row_ + 1 >= lines_.size()) {
    lines_.emplace_back();
    attrs_.emplace_back();
  }
  ++row_;
  column_ = 0;
  TrimScrollBack();
}

void TerminalScreen::Put(const std::string& cell) {
  if (column_ >= kMaxLineBytes) NewLine();
  std::string& line = lines_[row_];
  std::string& attrs = attrs_[row_];
  if (column_ > line.size()) {
    attrs.append(column_ - line.size(), static_cast<char>(kDefaultAttribute));
    line.append(column_ - line.size(), ' ');
  }
  const std::string cellAttrs(cell.size(), static_cast<char>(Attribute()));
  if (column_ < line.size()) {
    // Overwriting: a pair cut in half by either end loses its other half.
    if (IsTrailAt(line, column_)) line[column_ - 1] = ' ';
    const size_t end = column_ + cell.size();
    if (IsTrailAt(line, end)) line[end] = ' ';
    const size_t replaced = std::min(cell.size(), line.size() - column_);
    line.replace(column_, replaced, cell);
    attrs.replace(column_, replaced, cellAttrs);
  } else {
    line += cell;
    attrs += cellAttrs;
  }
  column_ += cell.size();
}

size_t TerminalScreen::ScreenTop() const {
  return lines_.size() > screenRows_ ? lines_.size() - screenRows_ : 0;
}

void TerminalScreen::GoTo(size_t line, size_t column) {
  while (line >= lines_.size()) {
    lines_.emplace_back();
    attrs_.emplace_back();
  }
  row_ = line;
  column_ = std::min(column, kMaxLineBytes - 1);
  TrimScrollBack();
}

// Blanks [from, to) of a line; what lies beyond its end is blank already,
// and a line erased to its end is cut there.
void TerminalScreen::EraseLine(size_t line, size_t from, size_t to) {
  std::string& text = lines_[line];
  std::string& attrs = attrs_[line];
  if (from >= text.size()) return;
  if (to >= text.size()) {
    if (IsTrailAt(text, from)) text[from - 1] = ' ';
    text.resize(from);
    attrs.resize(from);
    return;
  }
  if (IsTrailAt(text, from)) text[from - 1] = ' ';
  if (IsTrailAt(text, to)) text[to] = ' ';
  for (size_t i = from; i < to; ++i) {
    text[i] = ' ';
    attrs[i] = static_cast<char>(kDefaultAttribute);
  }
}

int TerminalScreen::Param(size_t i, int otherwise) const {
  return i < params_.size() && params_[i] > 0 ? params_[i] : otherwise;
}

void TerminalScreen::Sgr() {
  if (params_.empty()) params_.push_back(0);
  for (int p : params_) {
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      bold_ = reverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      fg_ = PcColour(p - 30);
    } else if (p == 39) {
      fg_ = 7;
    } else if (p >= 40 && p <= 47) {
      bg_ = PcColour(p - 40);
    } else if (p == 49) {
      bg_ = 0;
    } else if (p >= 90 && p <= 97) {
      fg_ = static_cast<uint8_t>(PcColour(p - 90) | 8);
    } else if (p >= 100 && p <= 107) {
      bg_ = static_cast<uint8_t>(PcColour(p - 100) | 8);
    }
  }
}

void TerminalScreen::Csi(uint8_t b) {
  if (b >= '0' && b <= '9') {
    if (params_.empty()) params_.push_back(0);
    params_.back() = std::min(kMaxParam, params_.back() * 10 + (b - '0'));
    paramStarted_ = true;
    return;
  }
  if (b == ';') {
    if (params_.empty()) params_.push_back(0);
    params_.push_back(0);
    return;
  }
  if (b < 0x40 || b > 0x7E) {
    // Intermediate and private bytes ("?" of DEC modes) are taken and
    // mean nothing here; a control byte inside a sequence still acts.
    if (b < 0x20 && b != kEsc) return;
    if (b == kEsc) state_ = State::kEscape;
    return;
  }
  state_ = State::kText;
  const size_t top = ScreenTop();
  const size_t n = static_cast<size_t>(Param(0, 1));
  switch (b) {
    case 'A':
      GoTo(row_ >= top + n ? row_ - n : top, column_);
      break;
    case 'B':
      GoTo(std::min(row_ + n, top + screenRows_ - 1), column_);
      break;
    case 'C':
      GoTo(row_, column_ + n);
      break;
    case 'D':
      GoTo(row_, column_ > n ? column_ - n : 0);
      break;
    case 'E':
      GoTo(std::min(row_ + n, top + screenRows_ - 1), 0);
      break;
    case 'F':
      GoTo(row_ >= top + n ? row_ - n : top, 0);
      break;
    case 'G':
      GoTo(row_, n - 1);
      break;
    case 'd':
      GoTo(top + std::min(n, screenRows_) - 1, column_);
      break;
    case 'H':
    case 'f':
      GoTo(top + std::min<size_t>(static_cast<size_t>(Param(0, 1)), screenRows_) - 1,
           static_cast<size_t>(Param(1, 1)) - 1);
      break;
    case 'J': {
      const int mode = params_.empty() ? 0 : params_[0];
      if (mode == 0) {
        EraseLine(row_, column_, kMaxLineBytes);
        for (size_t l = row_ + 1; l < lines_.size(); ++l) EraseLine(l, 0, kMaxLineBytes);
      } else if (mode == 1) {
        for (size_t l = top; l < row_; ++l) EraseLine(l, 0, kMaxLineBytes);
        EraseLine(row_, 0, column_ + 1);
      } else if (mode == 2 || mode == 3) {
        for (size_t l = top; l < lines_.size(); ++l) EraseLine(l, 0, kMaxLineBytes);
      }
      break;
    }
    case 'K': {
      const int mode = params_.empty() ? 0 : params_[0];
      if (mode == 0)
        EraseLine(row_, column_, kMaxLineBytes);
      else if (mode == 1)
        EraseLine(row_, 0, column_ + 1);
      else if (mode == 2)
        EraseLine(row_, 0, kMaxLineBytes);
      break;
    }
    case 'm':
      Sgr();
      break;
    case 's':
      savedLine_ = row_;
      savedColumn_ = column_;
      break;
    case 'u':
      GoTo(savedLine_, savedColumn_);
      break;
    default:
      break;
  }
}

void TerminalScreen::Escape(uint8_t b) {
  state_ = State::kText;
  switch (b) {
    case '[':
      state_ = State::kCsi;
      params_.clear();
      paramStarted_ = false;
      break;
    case '(':
    case ')':
      state_ = State::kCharset;  // the character set's name follows
      break;
    case '7':
      savedLine_ = row_;
      savedColumn_ = column_;
      break;
    case '8':
      GoTo(savedLine_, savedColumn_);
      break;
    default:
      break;  // any other escape is taken and shows nothing
  }
}

void TerminalScreen::HexByte(uint8_t b) {
  if (hexCount_ == kHexPerLine) {
    NewLine();
    hexCount_ = 0;
  }
  Put(std::string{kDigits[b >> 4], kDigits[b & 15], ' '});
  ++hexCount_;
}

void TerminalScreen::SetHexView(bool on) {
  if (on == hex_) return;
  hex_ = on;
  hexCount_ = 0;
  pendingLead_ = -1;
  state_ = State::kText;
  // Each view starts on a line of its own.
  if (!lines_[row_].empty() || column_ > 0) NewLine();
  ++version_;
}

void TerminalScreen::Byte(uint8_t b, const AsciiSettings& settings) {
  if (settings.force7Bit) b &= 0x7F;
  if (hex_) {
    HexByte(b);
    return;
  }
  switch (state_) {
    case State::kEscape:
      Escape(b);
      return;
    case State::kCsi:
      Csi(b);
      return;
    case State::kCharset:
      state_ = State::kText;
      return;
    case State::kText:
      break;
  }
  if (pendingLead_ >= 0) {
    const uint8_t lead = static_cast<uint8_t>(pendingLead_);
    pendingLead_ = -1;
    if (IsTrail(b)) {
      Put(std::string{static_cast<char>(lead), static_cast<char>(b)});
      return;
    }
    Put(HexCell(lead));
  }
  if (IsLead(b)) {
    pendingLead_ = b;
    return;
  }
  if (b >= 0x80) {
    Put(HexCell(b));
    return;
  }
  switch (b) {
    case kCr:
      column_ = 0;
      if (settings.addLineFeed) NewLine();
      return;
    case kLf:
      NewLine();
      return;
    case kBs:
      if (column_ > 0) --column_;
      if (IsTrailAt(lines_[row_], column_)) --column_;
      return;
    case kTab: {
      const size_t to = (column_ / kTabStop + 1) * kTabStop;
      if (to <= lines_[row_].size())
        column_ = to;
      else
        Put(std::string(to - column_, ' '));
      return;
    }
    case kBel:
      ++bells_;
      return;
    case kEsc:
      state_ = State::kEscape;
      return;
    default:
      break;
  }
  if (b < 0x20 || b == kDel)
    Put(std::string{'^', static_cast<char>(b ^ 0x40)});
  else
    Put(std::string(1, static_cast<char>(b)));
}

void TerminalScreen::Feed(const uint8_t* bytes, size_t n, const AsciiSettings& settings) {
  for (size_t i = 0; i < n; ++i) Byte(bytes[i], settings);
  ++version_;
}

std::vector<TerminalScreen::Row> TerminalScreen::Cells(size_t width, size_t height, bool wrap,
                                                       size_t skip) const {
  std::vector<Row> reversed;
  const size_t want = skip + height;
  for (size_t l = lines_.size(); l > 0 && reversed.size() < want; --l) {
    const std::string& text = lines_[l - 1];
    const std::string& attrs = attrs_[l - 1];
    if (wrap) {
      const std::vector<size_t> starts = PieceStarts(text, width);
      for (size_t i = starts.size(); i > 0 && reversed.size() < want; --i) {
        const size_t end = i < starts.size() ? starts[i] : text.size();
        reversed.push_back({text.substr(starts[i - 1], end - starts[i - 1]),
                            attrs.substr(starts[i - 1], end - starts[i - 1]), i > 1});
      }
    } else {
      const size_t len = PieceLength(text, 0, width);
      reversed.push_back({text.substr(0, len), attrs.substr(0, len), false});
    }
  }
  std::vector<Row> rows;
  for (size_t i = reversed.size(); i > skip; --i) rows.push_back(std::move(reversed[i - 1]));
  return rows;
}

std::vector<std::string> TerminalScreen::Rows(size_t width, size_t height, bool wrap,
                                              size_t skip) const {
  std::vector<std::string> rows;
  for (Row& r : Cells(width, height, wrap, skip)) rows.push_back(std::move(r.text));
  return rows;
}

size_t TerminalScreen::RowCount(size_t width, bool wrap) const {
  if (!wrap) return lines_.size();
  size_t n = 0;
  for (const std::string& line : lines_) n += PieceStarts(line, width).size();
  return n;
}

bool TerminalScreen::CursorCell(size_t width, size_t height, bool wrap, size_t& row,
                                size_t& col) const {
  // Rows below the cursor's, from the newest line up to the cursor's.
  size_t below = 0;
  for (size_t l = lines_.size(); l > row_ + 1; --l)
    below += wrap ? PieceStarts(lines_[l - 1], width).size() : 1;
  size_t piece = 0, pieces = 1, start = 0;
  if (wrap) {
    const std::vector<size_t> starts = PieceStarts(lines_[row_], width);
    pieces = starts.size();
    while (piece + 1 < starts.size() && column_ >= starts[piece + 1]) ++piece;
    start = starts[piece];
  }
  below += pieces - 1 - piece;
  const size_t shown = std::min(height, RowCount(width, wrap));
  if (below >= shown) return false;
  row = shown - 1 - below;
  col = column_ - start;
  return col < width;
}

}  // namespace veltrane::comm
