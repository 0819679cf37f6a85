#include "source_text.h"

#include <algorithm>
#include <cctype>

#include "expression.h"

namespace as11 {

std::vector<std::string_view> SplitLines(std::string_view text) {
  // Everything from a Ctrl-Z on is DOS's end-of-file padding.
  if (const size_t eof = text.find('\x1a'); eof != std::string_view::npos)
    text = text.substr(0, eof);
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

namespace {

size_t WordEnd(std::string_view s, size_t pos) {
  while (pos < s.size() && !IsBlank(s[pos])) ++pos;
  return pos;
}

bool IsName(std::string_view s) {
  if (s.empty() || !IsSymbolStart(s[0])) return false;
  for (char c : s)
    if (!IsSymbolChar(c)) return false;
  return true;
}

}  // namespace

SourceFields SplitFields(std::string_view line) {
  SourceFields f;
  size_t pos = 0;
  if (line.size() > 1 && line[0] == '#' && std::isalpha(static_cast<unsigned char>(line[1]))) {
    // "#include", "#ifdef": a directive in the C preprocessor's form, from
    // column 1.
    size_t end = WordEnd(line, 0);
    end = std::min(end, line.find(';'));
    f.operation = std::string(line.substr(0, end));
    f.operandStart = SkipBlanks(line, end);
    return f;
  }
  if (!line.empty() && !IsBlank(line[0])) {
    if (line[0] == '*' || line[0] == ';') {
      f.comment = true;
      return f;
    }
    const size_t end = WordEnd(line, 0);
    std::string_view word = line.substr(0, end);
    // "LOOP:LDAA #1" is a label and an operation with no blank between.
    const size_t colon = word.find(':');
    if (colon != std::string_view::npos) word = word.substr(0, colon);
    f.label = std::string(word);
    f.badLabel = !IsName(word);
    pos = colon != std::string_view::npos ? colon + 1 : end;
  }
  pos = SkipBlanks(line, pos);
  if (pos >= line.size() || line[pos] == ';' || line[pos] == '*') {
    f.comment = f.label.empty();
    f.operandStart = line.size();
    return f;
  }
  size_t end = WordEnd(line, pos);
  std::string_view word = line.substr(pos, end - pos);
  if (f.label.empty() && word.size() > 1 && word.back() == ':' &&
      IsName(word.substr(0, word.size() - 1))) {
    f.label = std::string(word.substr(0, word.size() - 1));
    pos = SkipBlanks(line, end);
    if (pos >= line.size() || line[pos] == ';' || line[pos] == '*') {
      f.operandStart = line.size();
      return f;
    }
    end = WordEnd(line, pos);
    word = line.substr(pos, end - pos);
  }
  // An operation is a word; ";" right after it starts a comment.
  const size_t semi = word.find(';');
  if (semi != std::string_view::npos) {
    word = word.substr(0, semi);
    end = pos + semi;
  }
  f.operation = std::string(word);
  f.operandStart = SkipBlanks(line, end);
  return f;
}

}  // namespace as11
