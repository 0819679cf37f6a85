#include "editor/search_engine.h"

#include <algorithm>

#include "views/error_handlers.h"

namespace veltrane::editor {

namespace {

uint8_t Upper(uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 32) : b; }

std::string Folded(std::string s) {
  for (char& ch : s) ch = static_cast<char>(Upper(static_cast<uint8_t>(ch)));
  return s;
}

bool WordByteAt(const std::string& s, size_t i) {
  return i < s.size() && IsWordByte(static_cast<uint8_t>(s[i]));
}

}  // namespace

bool IsWordByte(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == '_' || (b >= 'a' && b <= 'z') ||
         (b >= 161 && b <= 244);
}

int FindInLine(const std::string& line, int skip, const std::string& pattern, bool caseSensitive,
               bool wholeWords) {
  if (pattern.empty() || skip < 0 || static_cast<size_t>(skip) >= line.size()) return 0;
  std::string u = line.substr(static_cast<size_t>(skip));
  std::string p = pattern;
  if (!caseSensitive) {
    u = Folded(std::move(u));
    p = Folded(std::move(p));
  }
  for (size_t at = u.find(p); at != std::string::npos; at = u.find(p, at + 1)) {
    const bool touches =
        wholeWords && ((at > 0 && WordByteAt(u, at - 1)) || WordByteAt(u, at + p.size()));
    if (!touches) return skip + static_cast<int>(at) + 1;
  }
  return 0;
}

std::string CurrentLineText(const EditBuffer& b, int textLine) {
  if (textLine < 1 || textLine > b.totalLines) return {};
  const int listLine = b.ListLineOf(textLine);
  if (listLine >= 1 && listLine <= b.lineCount) return b.GetLine(listLine);
  if (b.xmsHandle != 0) return b.ReadSlot(textLine - 1);
  return {};
}

bool SetUpSearchRange(EditBuffer& b, const SearchSettings& s) {
  if (b.totalLines == 0 || s.searchText.empty()) return false;
  b.FlushWindow();
  if (s.origin == search::kFromStart) {
    b.searchLine = 1;
    b.searchSkip = 0;
  } else {
    b.searchLine = b.TextLineOf(b.CursorLine());
    b.searchSkip = b.CursorColumn() - 1;
  }
  b.searchLast = b.totalLines;
  if (s.inBlock != 0) {
    b.searchLine = b.blockStart.line;
    b.searchLast = b.blockEnd.line;
  }
  if (b.searchLast < b.searchLine) {
    // Nothing to walk: leave the range used up for Search Again too.
    b.searchLast = b.searchLine - 1;
    if (s.direction == search::kBackwards) std::swap(b.searchLine, b.searchLast);
    return false;
  }
  if (s.direction == search::kBackwards) {
    std::swap(b.searchLine, b.searchLast);
    // The cursor's column belongs to the cursor's line, which is now the
    // far end of the range; the first line examined is read whole.
    b.searchSkip = 0;
  }
  return true;
}

bool SearchRangeUsedUp(const EditBuffer& b, const SearchSettings& s) {
  if (s.direction == search::kBackwards) return b.searchLine < b.searchLast;
  return b.searchLast < b.searchLine;
}

std::optional<SearchMatch> FindNextMatch(EditBuffer& b, const SearchSettings& s) {
  const bool backwards = s.direction == search::kBackwards;
  const int k = static_cast<int>(s.searchText.size());
  for (;;) {
    if (views::BreakFlag != 0) return std::nullopt;
    if (b.searchLine < 1 || b.searchLine > b.totalLines) {
      // Outside the text (a range from an older, longer text): used up.
      b.searchLine = backwards ? b.searchLast - 1 : b.searchLast + 1;
      b.searchSkip = 0;
      return std::nullopt;
    }
    const int c = FindInLine(CurrentLineText(b, b.searchLine), b.searchSkip, s.searchText,
                             s.caseSensitive != 0, s.wholeWords != 0);
    if (c != 0) return SearchMatch{b.searchLine, c, k};
    b.searchSkip = 0;
    if (backwards) {
      if (--b.searchLine < b.searchLast) return std::nullopt;
    } else {
      if (++b.searchLine > b.searchLast) return std::nullopt;
    }
  }
}

std::optional<std::string> ReplacedLine(const std::string& line, const SearchMatch& m,
                                        const std::string& replacement) {
  const size_t at = static_cast<size_t>(m.column - 1);
  if (at > line.size()) return std::nullopt;
  std::string out = line.substr(0, at) + replacement;
  if (at + static_cast<size_t>(m.length) < line.size())
    out += line.substr(at + static_cast<size_t>(m.length));
  if (out.size() > static_cast<size_t>(kMaxLineBytes)) return std::nullopt;
  return out;
}

}  // namespace veltrane::editor
