#include "debug/line_map.h"

#include <algorithm>

#include "debug/whole_number.h"
#include "platform/dos_path.h"

namespace veltrane::debug {

namespace {

std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view Word(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  const size_t end = s.find(' ');
  std::string_view w = s.substr(0, end);
  s.remove_prefix(end == std::string_view::npos ? s.size() : end);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return w;
}

}  // namespace

std::optional<LineMap> LineMap::Parse(std::string_view text, const DosPathOf& dosPathOf,
                                      std::string& error) {
  LineMap map;
  map.rangeAt_.assign(0x10000, -1);
  if (NextLine(text) != "AS11 line map") {
    error = "not an AS11 line map";
    return std::nullopt;
  }
  int number = 1;
  while (!text.empty()) {
    ++number;
    std::string_view line = NextLine(text);
    if (line.empty()) continue;
    const auto bad = [&]() {
      error = "line " + std::to_string(number) + " of the line map is damaged";
      return std::nullopt;
    };
    std::string_view rest = line;
    const std::string_view first = Word(rest);
    if (first == "FILE") {
      int n = 0;
      if (!WholeNumber(Word(rest), n, 10) || n != static_cast<int>(map.files_.size()) + 1 ||
          rest.empty())
        return bad();
      const std::string host(rest);
      map.files_.push_back(dosPathOf ? dosPathOf(host).value_or(host) : host);
    } else if (first == "LABEL" || first == "EQU") {
      MapSymbol s;
      if (!WholeNumber(Word(rest), s.value, 16) || rest.empty()) return bad();
      s.name = std::string(rest);
      s.label = first == "LABEL";
      map.symbols_.push_back(std::move(s));
    } else {
      Range r;
      const size_t dash = first.find('-');
      if (dash == std::string_view::npos || !WholeNumber(first.substr(0, dash), r.first, 16) ||
          !WholeNumber(first.substr(dash + 1), r.last, 16) || r.last < r.first)
        return bad();
      if (!WholeNumber(Word(rest), r.file, 10) || r.file < 1 ||
          r.file > static_cast<int>(map.files_.size()) || !WholeNumber(Word(rest), r.line, 10) ||
          r.line < 1 || !rest.empty())
        return bad();
      r.file -= 1;
      const auto index = static_cast<int32_t>(map.ranges_.size());
      map.ranges_.push_back(r);
      for (uint32_t a = r.first; a <= r.last; ++a) map.rangeAt_[a] = index;
    }
  }
  return map;
}

std::optional<SourcePlace> LineMap::PlaceOf(uint16_t address) const {
  const int32_t i = rangeAt_.empty() ? -1 : rangeAt_[address];
  if (i < 0) return std::nullopt;
  const Range& r = ranges_[static_cast<size_t>(i)];
  return SourcePlace{&files_[static_cast<size_t>(r.file)], r.line};
}

bool LineMap::StartsLine(uint16_t address) const {
  const int32_t i = rangeAt_.empty() ? -1 : rangeAt_[address];
  return i >= 0 && ranges_[static_cast<size_t>(i)].first == address;
}

int LineMap::FileIndex(const std::string& file) const {
  for (size_t i = 0; i < files_.size(); ++i)
    if (platform::EqualNoCase(files_[i], file)) return static_cast<int>(i);
  return -1;
}

bool LineMap::HasFile(const std::string& file) const { return FileIndex(file) >= 0; }

std::optional<uint16_t> LineMap::AddressOf(const std::string& file, int line, int* placed) const {
  const int f = FileIndex(file);
  if (f < 0) return std::nullopt;
  const Range* best = nullptr;
  for (const Range& r : ranges_) {
    // A range whose bytes later lines placed over counts no more.
    if (r.file != f || r.line < line || rangeAt_[r.first] < 0 ||
        &ranges_[static_cast<size_t>(rangeAt_[r.first])] != &r)
      continue;
    if (best == nullptr || r.line < best->line || (r.line == best->line && r.first < best->first))
      best = &r;
  }
  if (best == nullptr) return std::nullopt;
  if (placed != nullptr) *placed = best->line;
  return best->first;
}

std::optional<uint16_t> LineMap::SymbolValue(std::string_view name) const {
  for (const MapSymbol& s : symbols_)
    if (s.name == name) return s.value;
  for (const MapSymbol& s : symbols_)
    if (platform::EqualNoCase(s.name, name)) return s.value;
  return std::nullopt;
}

const std::string* LineMap::LabelAt(uint16_t address) const {
  for (const MapSymbol& s : symbols_)
    if (s.label && s.value == address) return &s.name;
  return nullptr;
}

const std::string* LineMap::NameOf(uint16_t value) const {
  if (const std::string* label = LabelAt(value)) return label;
  for (const MapSymbol& s : symbols_)
    if (!s.label && s.value == value) return &s.name;
  return nullptr;
}

void LineMap::FollowEdit(const std::string& file, int first, const std::vector<std::string>& before,
                         const std::vector<std::string>& after) {
  const int f = FileIndex(file);
  if (f < 0) return;
  for (Range& r : ranges_)
    if (r.file == f) r.line = LineAfterEdit(r.line, first, before, after, false).value_or(r.line);
}

std::optional<int> LineAfterEdit(int line, int first, const std::vector<std::string>& before,
                                 const std::vector<std::string>& after, bool removedGoes) {
  const int n = static_cast<int>(before.size());
  const int m = static_cast<int>(after.size());
  if (line < first) return line;
  if (line >= first + n) return line + m - n;
  int same = 0;  // alike at the start
  while (same < std::min(n, m) && before[static_cast<size_t>(same)] == after[static_cast<size_t>(same)])
    ++same;
  int tail = 0;  // alike at the end
  while (tail < std::min(n, m) - same &&
         before[static_cast<size_t>(n - 1 - tail)] == after[static_cast<size_t>(m - 1 - tail)])
    ++tail;
  const int offset = line - first;
  if (offset < same) return line;
  if (offset >= n - tail) return line + m - n;
  const int replaced = m - same - tail;  // lines standing where the changed ones were
  if (replaced <= 0) {
    if (removedGoes) return std::nullopt;
    return first + same;
  }
  return first + same + std::min(offset - same, replaced - 1);
}

}  // namespace veltrane::debug
