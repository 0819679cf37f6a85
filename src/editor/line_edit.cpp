/*
 * Computes line edits, and the cursor and scroll positions that follow them, without touching a
 * buffer. The text functions work on a copy and return it, or nullopt where a length limit would
 * be broken; the Place functions take a ViewPlace by value and return the moved one. Columns count
 * from 1 and string indexes from 0, hence the repeated col - 1. The byte column under the cursor
 * is leftCol + curCol, so a sideways jump has to change both.
 */
#include "editor/line_edit.h"

#include <algorithm>

#include "editor/edit_buffer.h"

namespace veltrane::editor {

namespace {
bool Fits(const std::string& s) { return s.size() <= static_cast<size_t>(kMaxLineBytes); }
int Length(const std::string& s) { return static_cast<int>(s.size()); }
// The widest left column: the view's last column shows byte 121.
int MaxLeft(int cols) { return std::max(kMaxLineBytes - cols, 0); }
// A view narrower than the usual jump jumps by its own width, so that the
// cursor stays inside it.
int Jump(int cols) { return std::min(kSideJump, std::max(cols, 1)); }
}  // namespace

std::optional<std::string> TypeInto(const std::string& s, int col, std::string_view bytes,
                                    bool insert) {
  if (col < 1) return std::nullopt;
  std::string out = s;
  for (char ch : bytes) {
    // Tested for each byte, but on the copy: a two-byte character at column 120 stores its first
    // byte, fails at 121, and the whole edit is dropped.
    if (col > kLastTypingColumn || Length(out) > kLastTypingColumn) return std::nullopt;
    // Applies in both modes. One past the end the resize changes nothing and the byte is appended;
    // "ab" typed at column 5 gets two spaces first.
    if (Length(out) < col) {
      out.resize(static_cast<size_t>(col - 1), ' ');
      out.push_back(ch);
    } else if (insert) {
      out.insert(static_cast<size_t>(col - 1), 1, ch);
    } else {
      out[static_cast<size_t>(col - 1)] = ch;
    }
    ++col;
  }
  return out;
}

int LeadingSpaces(const std::string& s) {
  const size_t n = s.find_first_not_of(' ');
  // A line of nothing but spaces counts with its full length.
  return n == std::string::npos ? Length(s) : static_cast<int>(n);
}

std::optional<SplitLines> SplitAt(const std::string& s, int col, bool autoIndent) {
  col = std::max(col, 1);
  SplitLines r;
  r.indent = autoIndent ? LeadingSpaces(s) : 0;
  const std::string rest = col <= Length(s) ? s.substr(static_cast<size_t>(col - 1)) : "";
  r.tail = std::string(static_cast<size_t>(r.indent), ' ') + rest;
  // Only the tail can outgrow the limit, through its indent; the head is never longer than s. For
  // "  abcd" at column 5 with autoIndent, the head is "  ab" and the tail "  cd".
  if (!Fits(r.tail)) return std::nullopt;
  r.head = s.substr(0, static_cast<size_t>(std::min(col - 1, Length(s))));
  return r;
}

std::optional<std::string> JoinLines(const std::string& first, int width,
                                     const std::string& second) {
  std::string out = first;
  if (Length(out) < width) out.resize(static_cast<size_t>(width), ' ');
  out += second;
  if (!Fits(out)) return std::nullopt;
  return out;
}

std::string DeleteByte(const std::string& s, int col) {
  if (col < 1 || col > Length(s)) return s;
  std::string out = s;
  out.erase(static_cast<size_t>(col - 1), 1);
  return out;
}

TextPos PositionAfterBlockDelete(TextPos p, TextPos start, TextPos end, int headLength) {
  const auto before = [](TextPos a, TextPos b) {
    return a.line < b.line || (a.line == b.line && a.col < b.col);
  };
  if (!before(start, p)) return p;
  if (before(p, end)) return start;
  if (p.line > end.line) return TextPos{p.col, p.line - (end.line - start.line)};
  // The byte at end.col lands just after the kept head: with headLength 4 and end.col 4, column 10
  // becomes 11.
  return TextPos{headLength + p.col - end.col + 1, start.line};
}

ViewPlace PlaceAfterTyping(ViewPlace p, int cols) {
  if (p.curCol < cols) {
    ++p.curCol;
    return p;
  }
  // With 80 columns, leftCol 0 and curCol 80, k is 10, giving leftCol 10 and curCol 71: byte
  // column 81, one further right.
  const int k = std::min(Jump(cols), kMaxLineBytes - cols - p.leftCol);
  if (k < 1) return p;  // the view already shows column 121
  p.curCol += 1 - k;
  p.leftCol += k;
  return p;
}

ViewPlace PlaceAfterSplit(ViewPlace p, int indent, int cols, int rows) {
  p.leftCol = indent >= cols ? std::min(indent - cols + Jump(cols), MaxLeft(cols)) : 0;
  // Must test the old curRow, before it is advanced below.
  if (p.curRow >= rows) ++p.topLine;
  p.curCol = indent - p.leftCol + 1;
  p.curRow = std::min(p.curRow + 1, rows);
  return p;
}

ViewPlace PlaceAfterBackspace(ViewPlace p, int cols) {
  if (p.curCol > 1) {
    --p.curCol;
    return p;
  }
  // From leftCol 20 and curCol 1 in a wide view, the result is leftCol 10 and curCol 10, so byte
  // column 21 becomes 20. At leftCol 0 the caller must not be in the first column, as curCol would
  // become 0.
  const int newLeft = std::max(p.leftCol - Jump(cols), 0);
  p.curCol += p.leftCol - newLeft - 1;
  p.leftCol = newLeft;
  return p;
}

ViewPlace PlaceAfterJoinUp(ViewPlace p, int prevLength, int cols) {
  if (p.curRow < 2)
    --p.topLine;
  else
    --p.curRow;
  p.leftCol = prevLength < cols ? 0 : std::min(prevLength - cols + 1, MaxLeft(cols));
  // A full line above leaves the cursor on its last byte: there is no
  // column 122 to stand on.
  p.curCol = std::clamp(prevLength - p.leftCol + 1, 1, std::max(cols, 1));
  return p;
}

}  // namespace veltrane::editor
