/*
 * Splits pattern and name alike with SplitNameExt, then has MatchPart compare name with name and
 * extension with extension; both must match.
 */
#include "platform/dos_wildcard.h"

namespace veltrane::platform {

namespace {

char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchPart(std::string_view pattern, std::string_view part) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      // The part has ended: only "?" (matching nothing) may remain.
      for (size_t j = i; j < pattern.size(); ++j) {
        // Reached by "A?*" against "A": the "?" is passed over, then "*" accepts.
        if (pattern[j] == '*') return true;
        if (pattern[j] != '?') return false;
      }
      return true;
    }
    if (p != '?' && UpperByte(p) != UpperByte(part[i])) return false;
  }
  // The part must be used up too: "*" does not match "A.TXT", as its empty extension meets "TXT".
  return i == part.size();
}

}  // namespace

std::pair<std::string_view, std::string_view> SplitNameExt(std::string_view name) {
  // Splitting at the last dot would turn ".." into "." and an empty extension.
  if (name == "." || name == "..") return {name, {}};
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  const auto [patName, patExt] = SplitNameExt(pattern);
  const auto [entName, entExt] = SplitNameExt(name);
  return MatchPart(patName, entName) && MatchPart(patExt, entExt);
}

}  // namespace veltrane::platform
