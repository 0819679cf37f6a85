#include "comm/terminal_screen.h"

#include <algorithm>

namespace veltrane::comm {

namespace {

constexpr uint8_t kBel = 0x07;
constexpr uint8_t kBs = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kDel = 0x7F;
constexpr size_t kTabStop = 8;

bool IsLead(uint8_t b) { return b >= 0xA1 && b <= 0xF9; }
bool IsTrail(uint8_t b) { return b >= 0xA0 && b <= 0xFE; }
bool IsHigh(char c) { return static_cast<uint8_t>(c) >= 0x80; }

std::string HexCell(uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string{'<', kDigits[b >> 4], kDigits[b & 15], '>'};
}

// Every byte >= 80h kept in a line is half of a pair (lone ones are kept as
// "<XX>"), so a run of such bytes is pairs from its start.
bool IsTrailAt(const std::string& line, size_t p) {
  if (p >= line.size() || !IsHigh(line[p])) return false;
  size_t start = p;
  while (start > 0 && IsHigh(line[start - 1])) --start;
  return (p - start) % 2 == 1;
}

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

}  // namespace

std::vector<std::string> WrapLine(const std::string& line, size_t width) {
  std::vector<std::string> pieces;
  size_t from = 0;
  do {
    const size_t n = PieceLength(line, from, std::max<size_t>(width, 1));
    pieces.push_back(line.substr(from, n));
    from += n;
  } while (from < line.size());
  return pieces;
}

TerminalScreen::TerminalScreen() { lines_.emplace_back(); }

void TerminalScreen::NewLine() {
  lines_.emplace_back();
  column_ = 0;
  while (lines_.size() > kScrollBackLines) lines_.pop_front();
}

void TerminalScreen::Put(const std::string& cell) {
  if (column_ >= kMaxLineBytes) NewLine();
  std::string& line = lines_.back();
  if (column_ > line.size()) line.append(column_ - line.size(), ' ');
  if (column_ < line.size()) {
    // Overwriting: a pair cut in half by either end loses its other half.
    if (IsTrailAt(line, column_)) line[column_ - 1] = ' ';
    const size_t end = column_ + cell.size();
    if (IsTrailAt(line, end)) line[end] = ' ';
    line.replace(column_, std::min(cell.size(), line.size() - column_), cell);
  } else {
    line += cell;
  }
  column_ += cell.size();
}

void TerminalScreen::Byte(uint8_t b, const AsciiSettings& settings) {
  if (settings.force7Bit) b &= 0x7F;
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
      if (IsTrailAt(lines_.back(), column_)) --column_;
      return;
    case kTab: {
      const size_t to = (column_ / kTabStop + 1) * kTabStop;
      if (to <= lines_.back().size())
        column_ = to;
      else
        Put(std::string(to - column_, ' '));
      return;
    }
    case kBel:
      ++bells_;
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

std::vector<std::string> TerminalScreen::Rows(size_t width, size_t height, bool wrap,
                                              size_t skip) const {
  std::vector<std::string> reversed;
  const size_t want = skip + height;
  for (auto it = lines_.rbegin(); it != lines_.rend() && reversed.size() < want; ++it) {
    if (wrap) {
      const std::vector<std::string> pieces = WrapLine(*it, width);
      for (auto p = pieces.rbegin(); p != pieces.rend() && reversed.size() < want; ++p)
        reversed.push_back(*p);
    } else {
      reversed.push_back(it->substr(0, PieceLength(*it, 0, width)));
    }
  }
  std::vector<std::string> rows;
  for (size_t i = reversed.size(); i > skip; --i) rows.push_back(reversed[i - 1]);
  return rows;
}

size_t TerminalScreen::RowCount(size_t width, bool wrap) const {
  if (!wrap) return lines_.size();
  size_t n = 0;
  for (const std::string& line : lines_) n += WrapLine(line, width).size();
  return n;
}

}  // namespace veltrane::comm
