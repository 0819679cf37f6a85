// The editor's changes to single lines and where the view stands after
// them, as plain functions on strings and numbers: typing, splitting,
// joining and deleting bytes. The text editor applies them to its buffer.
//
// Editing is byte-based. A GB2312 character is typed as its two bytes; the
// editor deletes and overwrites it whole (screen::GbCharacterBytes), as
// the cursor steps over it whole.
//
// No change cuts a line: a result that would be longer than 121 bytes is
// refused (nullopt) and the caller leaves the text as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/edit_buffer.h"

namespace veltrane::editor {

// The rightmost column a typed byte may land in: a line grows to at most
// 121 bytes by typing.
constexpr int kLastTypingColumn = 120;
// How far the view jumps sideways when the cursor runs into its edge.
constexpr int kSideJump = 10;

// `bytes` (one byte, or the lead and trail byte of a GB2312 character)
// typed at byte column col (from 1) of s, each byte one column right of the
// one before. A line shorter than the column is padded with spaces; insert
// puts the byte before the byte at the column, overwrite replaces it.
// Refused as a whole when any byte would land beyond column 120 or meet a
// line that already holds more than 120 bytes, so a character is never
// typed by half.
std::optional<std::string> TypeInto(const std::string& s, int col, std::string_view bytes,
                                    bool insert);

int LeadingSpaces(const std::string& s);

// Enter at byte column col of s: `head` stays on the line, `tail` (with
// `indent` spaces in front) becomes the new line below.
struct SplitLines {
  std::string head;
  std::string tail;
  int indent = 0;
};
// With autoIndent the new line gets as many leading spaces as s has.
// Refused when the indented new line would exceed 121 bytes.
std::optional<SplitLines> SplitAt(const std::string& s, int col, bool autoIndent);

// first, padded with spaces to `width` bytes when shorter, followed by
// second; refused when that exceeds 121 bytes.
std::optional<std::string> JoinLines(const std::string& first, int width,
                                     const std::string& second);

// s without its byte at column col (s itself when col is past the end).
std::string DeleteByte(const std::string& s, int col);

// Where a text position (byte column, line) lands once the block from
// `start` to `end` (end exclusive) has been deleted, when the joined line
// keeps headLength bytes of the start line: positions before the block stay,
// positions inside it go to the block start, positions after it move up
// and, on the block's end line, left.
TextPos PositionAfterBlockDelete(TextPos p, TextPos start, TextPos end, int headLength);

// The view's position over the text: columns scrolled off, lines above the
// first row, and the cursor cell (from 1).
struct ViewPlace {
  int leftCol = 0;
  int topLine = 0;
  int curCol = 1;
  int curRow = 1;
  bool operator==(const ViewPlace&) const = default;
};

// After a byte was typed at the cursor: one column right, or, from the last
// view column, the view jumps right (as far as the 121 columns allow) and
// the cursor stays on the column after the new byte.
ViewPlace PlaceAfterTyping(ViewPlace p, int cols);
// After Enter put `indent` spaces in front of the new line: the cursor
// stands after them on the next row (the view scrolls down one line from
// the last row, and sideways when the indent is wider than the view).
ViewPlace PlaceAfterSplit(ViewPlace p, int indent, int cols, int rows);
// After Backspace deleted the byte left of the cursor within the line: one
// column left, or, from the first view column, the view jumps left.
ViewPlace PlaceAfterBackspace(ViewPlace p, int cols);
// After Backspace at column 1 joined the line onto the one above, which
// held prevLength bytes: the cursor goes to the join.
ViewPlace PlaceAfterJoinUp(ViewPlace p, int prevLength, int cols);

}  // namespace veltrane::editor
