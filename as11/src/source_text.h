// Source text as the assembler reads it: lines split at LF or CR LF, the
// text ending at a Ctrl-Z, and each line split into its label, operation
// and operand fields. Bytes outside ASCII (GB2312 or UTF-8 comments and
// strings) pass through untouched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace as11 {

// The lines of `text`, viewing into it.
std::vector<std::string_view> SplitLines(std::string_view text);

struct SourceFields {
  bool comment = false;     // blank, or a whole-line comment
  std::string label;        // empty when there is none
  bool badLabel = false;    // column 1 holds something that is not a name
  std::string operation;    // mnemonic or directive, as written
  size_t operandStart = 0;  // where the operand field begins in the line
};

// Column 1: "*" or ";" make the line a comment; "#" and a letter start a
// directive in the C preprocessor's form (#include); anything else starts
// a label, with or without a colon. A name ending in ":" later on the
// line is a label too. The operation follows after blanks.
SourceFields SplitFields(std::string_view line);

inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = AsciiUpper(c);
  return u;
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first place at or after `pos` that is not a blank.
inline size_t SkipBlanks(std::string_view s, size_t pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  return pos;
}

// Where a field that ends at a blank stops: the end of the line, a blank,
// or a ";" comment.
inline bool IsFieldEnd(std::string_view line, size_t pos) {
  return pos >= line.size() || IsBlank(line[pos]) || line[pos] == ';';
}

}  // namespace as11
