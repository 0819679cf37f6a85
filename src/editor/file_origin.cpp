#include "editor/file_origin.h"

#include <algorithm>
#include <cstring>

#include "editor/file_form.h"

namespace veltrane::editor {

uint64_t LineHash(std::string_view line) {
  // Eight bytes at a time, each mixed in with a multiply and a shift: a
  // line is short, and a match is always looked at again.
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ line.size();
  const char* p = line.data();
  size_t n = line.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w = 0;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 29);
}

bool MakeEditorLine(const FileOrigin& origin, int i, bool unicode, std::string& line,
                    LoadCuts* cuts) {
  const std::string_view raw = origin.Content(i);
  if (!unicode) return EditorLine(raw, line, cuts);
  const std::string gb = Utf8ToEditorText(raw).value_or(std::string(raw));
  return EditorLine(gb, line, cuts);
}

void FileOrigin::Assign(std::string text, std::vector<LineSpan> lines) {
  text_ = std::move(text);
  lines_ = std::move(lines);
  hashes_.assign(lines_.size(), 0);
  cut_.assign(lines_.size(), false);
}

void FileOrigin::Clear() {
  stamp = DiskStamp{};
  text_.clear();
  text_.shrink_to_fit();
  lines_.clear();
  lines_.shrink_to_fit();
  hashes_.clear();
  hashes_.shrink_to_fit();
  cut_.clear();
  cut_.shrink_to_fit();
}

bool FileOrigin::AnyCut() const { return std::find(cut_.begin(), cut_.end(), true) != cut_.end(); }

void FileOrigin::Append(std::string_view content, std::string_view end, uint64_t hash, bool cut) {
  AppendSpan(LineSpan{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(content.size()),
                      static_cast<uint8_t>(end.size())},
             hash, cut);
  text_.append(content);
  text_.append(end);
}

void FileOrigin::ReserveLines(int lines) {
  lines_.reserve(static_cast<size_t>(lines));
  hashes_.reserve(static_cast<size_t>(lines));
  cut_.reserve(static_cast<size_t>(lines));
}

void FileOrigin::AppendSpan(LineSpan span, uint64_t hash, bool cut) {
  lines_.push_back(span);
  hashes_.push_back(hash);
  cut_.push_back(cut);
}

void FileOrigin::AppendSpans(const FileOrigin& from, int first, int count) {
  if (count <= 0) return;
  const auto a = from.lines_.begin() + first;
  lines_.insert(lines_.end(), a, a + count);
  const auto h = from.hashes_.begin() + first;
  hashes_.insert(hashes_.end(), h, h + count);
  const auto c = from.cut_.begin() + first;
  cut_.insert(cut_.end(), c, c + count);
}

namespace {

// Where the lines of a range with a given hash come, for look-ups whose
// "after" never goes back: an open-addressed table from a hash to the
// first line that has it, for every line the next one with the same hash,
// and for each first line how far its chain has been passed. Each chain
// is walked once over the whole match.
class Occurrences {
 public:
  Occurrences(const uint64_t* hashes, int from, int to) : hashes_(hashes), from_(from) {
    const size_t count = static_cast<size_t>(std::max(0, to - from));
    size_t size = 16;
    while (size < count + count / 2) size *= 2;
    mask_ = size - 1;
    slots_.assign(size, 0);
    next_.assign(count, -1);
    cursor_.assign(count, -1);
    for (int i = to - 1; i >= from; --i) {
      uint32_t& slot = Find(hashes_[i]);
      if (slot != 0) next_[Index(i)] = static_cast<int>(slot) - 1;
      slot = static_cast<uint32_t>(i + 1);
    }
    // A chain is passed from its first line on.
    for (const uint32_t slot : slots_)
      if (slot != 0) cursor_[Index(static_cast<int>(slot) - 1)] = static_cast<int>(slot) - 1;
  }
  // The first line after `after` with the hash; -1 for none.
  int NextAfter(uint64_t hash, int after) {
    const uint32_t slot = Find(hash);
    if (slot == 0) return -1;
    int& cursor = cursor_[Index(static_cast<int>(slot) - 1)];
    while (cursor >= 0 && cursor <= after) cursor = next_[Index(cursor)];
    return cursor;
  }

 private:
  size_t Index(int line) const { return static_cast<size_t>(line - from_); }
  // The slot of the hash: 0 when empty, else its first line + 1.
  uint32_t& Find(uint64_t hash) {
    for (size_t at = static_cast<size_t>(hash) & mask_;; at = (at + 1) & mask_) {
      uint32_t& s = slots_[at];
      if (s == 0 || hashes_[s - 1] == hash) return s;
    }
  }
  const uint64_t* hashes_;
  int from_;
  size_t mask_ = 0;
  std::vector<uint32_t> slots_;
  std::vector<int> next_;
  std::vector<int> cursor_;
};

}  // namespace

std::vector<FileOrigin::Placement> FileOrigin::Match(const std::vector<uint64_t>& hashes,
                                                     int from) const {
  const int n = Lines();
  const int m = static_cast<int>(hashes.size());
  const auto eq = [&](int i, int j) {
    return hashes_[static_cast<size_t>(i)] == hashes[static_cast<size_t>(j)];
  };
  std::vector<Placement> out(static_cast<size_t>(m));
  // The common start and end.
  int i = std::min(from, n);
  int j = 0;
  while (i < n && j < m && eq(i, j)) {
    out[static_cast<size_t>(j++)] = {i, i};
    ++i;
  }
  int originEnd = n;
  int textEnd = m;
  while (originEnd > i && textEnd > j && eq(originEnd - 1, textEnd - 1)) {
    --originEnd;
    --textEnd;
    out[static_cast<size_t>(textEnd)] = {originEnd, originEnd};
  }
  if (j == textEnd) return out;
  Occurrences inOrigin(hashes_.data(), i, originEnd);
  Occurrences inText(hashes.data(), j, textEnd);
  // A new line takes the line end of the origin line before it (or, at
  // the very start, of the one after it).
  const auto neighbour = [&](int at) { return at > 0 ? at - 1 : (at < n ? at : -1); };
  while (j < textEnd) {
    if (i >= originEnd) {
      out[static_cast<size_t>(j++)] = {-1, neighbour(i)};
      continue;
    }
    if (eq(i, j)) {
      out[static_cast<size_t>(j++)] = {i, i};
      ++i;
      continue;
    }
    const int k = inOrigin.NextAfter(hashes[static_cast<size_t>(j)], i);
    const int l = inText.NextAfter(hashes_[static_cast<size_t>(i)], j);
    if (k < 0 && l < 0) {
      out[static_cast<size_t>(j++)] = {-1, i++};
    } else if (l < 0 || (k >= 0 && k - i <= l - j)) {
      i = k;
    } else {
      while (j < l) out[static_cast<size_t>(j++)] = {-1, neighbour(i)};
    }
  }
  return out;
}

}  // namespace veltrane::editor
