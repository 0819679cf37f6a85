#include "editor/source_file_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/edit_buffer.h"

namespace veltrane::editor {

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr int kEndOfFileMark = 0x1A;

int NextTabStop(int column) { return (column / kTabColumns + 1) * kTabColumns; }

constexpr uint64_t kOnes = 0x0101010101010101ULL;

// The byte lanes of x that hold b: a lane is zero in `x ^ (b x 8)` exactly
// where the byte is b, and the lowest lane the zero test marks is the first
// such byte (a false mark can only stand above a true one).
uint64_t LanesOf(uint64_t x, char b) {
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  const uint64_t v = x ^ (kOnes * static_cast<uint8_t>(b));
  return (v - kOnes) & ~v & kHighs;
}

// The first marked lane of a word read from memory.
size_t FirstLane(uint64_t marks) { return static_cast<size_t>(std::countr_zero(marks)) / 8; }

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// How many bytes from `from` come before the first CR, LF or Ctrl-Z (at most
// `avail`), looked at sixteen at a time where the processor compares
// vectors of bytes, else eight at a time.
size_t PlainRun(const char* from, size_t avail) {
  size_t n = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr), lf = _mm_set1_epi8(kLf);
  const __m128i eof = _mm_set1_epi8(kEndOfFileMark);
  while (n + 16 <= avail) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)),
                                      _mm_cmpeq_epi8(x, eof));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (marks != 0) return n + static_cast<size_t>(std::countr_zero(marks));
    n += 16;
  }
#endif
  while (kLittleEndian && n + 8 <= avail) {
    uint64_t x = 0;
    std::memcpy(&x, from + n, 8);
    const uint64_t marks = LanesOf(x, kCr) | LanesOf(x, kLf) | LanesOf(x, kEndOfFileMark);
    if (marks != 0) return n + FirstLane(marks);
    n += 8;
  }
  while (n < avail && from[n] != kCr && from[n] != kLf && from[n] != kEndOfFileMark) ++n;
  return n;
}

// The bytes CompressTabsInto may write beyond the line's own length (its
// result is never longer than the line, but it stores whole words).
constexpr size_t kCompressSlack = 8;

// The TABs for the run of spaces from column `start` to `end`, into o; see
// CompressTabs. Answers the end of what was written.
char* RunOfSpaces(char* o, int start, int end) {
  for (int stop = NextTabStop(start); stop <= end; stop = NextTabStop(start)) {
    *o++ = stop - start >= 2 ? kTab : ' ';
    start = stop;
  }
  // Fewer than eight spaces are left after the last stop.
  std::memcpy(o, "        ", 8);
  return o + (end - start);
}

// A line with TABs of its own: their columns are counted byte by byte.
char* CompressTabsCounting(char* o, std::string_view line) {
  int column = 0;
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c != ' ') {
      *o++ = c;
      column = c == kTab ? NextTabStop(column) : column + 1;
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < line.size() && line[j] == ' ') ++j;
    const int end = column + static_cast<int>(j - i);
    o = RunOfSpaces(o, column, end);
    column = end;
    i = j;
  }
  return o;
}

// The line with its runs of spaces made TABs where that keeps it the same
// once read back, written into o with room for line.size() + kCompressSlack
// bytes; answers the end of what was written. Without a TAB in the line a
// byte's column is its place, and the bytes between spaces go eight at a
// time (the output never runs ahead of the input, so the room holds).
char* CompressTabsInto(char* o, std::string_view line) {
  const char* p = line.data();
  const size_t n = line.size();
  if (n == 0) return o;
  if (std::memchr(p, kTab, n) != nullptr) return CompressTabsCounting(o, line);
  size_t i = 0;
  for (;;) {
    for (;;) {
      if (kLittleEndian && i + 8 <= n) {
        uint64_t x = 0;
        std::memcpy(&x, p + i, 8);
        std::memcpy(o, &x, 8);
        const uint64_t spaces = LanesOf(x, ' ');
        const size_t k = spaces == 0 ? 8 : FirstLane(spaces);
        o += k;
        i += k;
        if (spaces == 0) continue;
        break;
      }
      while (i < n && p[i] != ' ') *o++ = p[i++];
      break;
    }
    if (i == n) return o;
    size_t j = i + 1;
    while (j < n && p[j] == ' ') ++j;
    o = RunOfSpaces(o, static_cast<int>(i), static_cast<int>(j));
    i = j;
  }
}

void AppendCompressedTabs(std::string& out, std::string_view line) {
  const size_t base = out.size();
  out.resize(base + line.size() + kCompressSlack);
  char* end = CompressTabsInto(out.data() + base, line);
  out.resize(static_cast<size_t>(end - out.data()));
}

std::string_view WithoutTrailingSpaces(std::string_view line) {
  size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return line.substr(0, n);
}
}  // namespace

LineSplit SplitFileLines(std::string_view bytes, int maxLines, int countLimit) {
  LineSplit out;
  if (!bytes.empty() && bytes.back() == kEndOfFileMark) bytes.remove_suffix(1);
  const char* p = bytes.data();
  const size_t n = bytes.size();
  // Room for the lines at once, from a count of their LFs.
  size_t lfs = 0;
  for (const char* at = p;
       (at = static_cast<const char*>(std::memchr(at, kLf, n - (at - p)))) != nullptr; ++at)
    ++lfs;
  out.lines.reserve(std::min<size_t>(lfs + 1, static_cast<size_t>(std::max(0, maxLines))));
  size_t pos = 0;
  while (pos < n && out.counted < countLimit) {
    // A Ctrl-Z inside the text is a byte of its line: the run goes on.
    size_t end = pos;
    for (;;) {
      end += PlainRun(p + end, n - end);
      if (end < n && p[end] == kEndOfFileMark) {
        ++end;
        continue;
      }
      break;
    }
    uint8_t endLength = 0;
    if (end < n) endLength = p[end] == kCr && end + 1 < n && p[end + 1] == kLf ? 2 : 1;
    if (out.counted < maxLines)
      out.lines.push_back(
          LineSpan{static_cast<uint32_t>(pos), static_cast<uint32_t>(end - pos), endLength});
    ++out.counted;
    pos = end + endLength;
  }
  return out;
}

bool EditorLine(std::string_view raw, std::string& line, LoadCuts* cuts) {
  const bool overLong = raw.size() > static_cast<size_t>(kMaxReadBytes);
  if (overLong) {
    raw = raw.substr(0, kMaxReadBytes);
    if (cuts != nullptr) ++cuts->longLines;
  }
  if (raw.find(kTab) == std::string_view::npos)
    line.assign(raw);
  else
    line = ExpandTabs(raw);
  const bool tooWide = line.size() > static_cast<size_t>(kMaxLineBytes);
  if (tooWide) {
    line.resize(kMaxLineBytes);
    if (cuts != nullptr) ++cuts->cutLines;
  }
  return overLong || tooWide;
}

bool PlainEditorLine(std::string_view raw) {
  return raw.size() <= static_cast<size_t>(kMaxLineBytes) &&
         std::memchr(raw.data(), kTab, raw.size()) == nullptr;
}

std::string ExpandTabs(std::string_view raw) {
  std::string out;
  out.reserve(raw.size() + 16);
  for (const char c : raw) {
    if (c == kTab)
      out.append(static_cast<size_t>(NextTabStop(static_cast<int>(out.size()))) - out.size(), ' ');
    else
      out.push_back(c);
  }
  return out;
}

std::string StripTrailingSpaces(std::string_view line) {
  return std::string(WithoutTrailingSpaces(line));
}

// Columns are counted as the reader will count them again: one a byte, and
// a TAB already in the line jumps to its stop. A run of spaces is cut at the
// tab stops inside it; each piece that ends on a stop and has two spaces or
// more becomes a TAB, a single space before a stop stays (a TAB would gain
// nothing), and the spaces after the last stop stay as they are.
std::string CompressTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  AppendCompressedTabs(out, line);
  return out;
}

void AppendEncodedLine(std::string& out, std::string_view line, const SaveFormat& format) {
  const std::string_view text = format.deleteTrailingSpaces ? WithoutTrailingSpaces(line) : line;
  if (format.generateTabs)
    AppendCompressedTabs(out, text);
  else
    out.append(text);
  out.append(format.lineEnd);
}

DecodedSource DecodeSource(std::string_view bytes, int maxLines) {
  const LineSplit split = SplitFileLines(bytes, maxLines, std::numeric_limits<int>::max());
  DecodedSource d;
  d.lines.resize(split.lines.size());
  for (size_t i = 0; i < split.lines.size(); ++i)
    EditorLine(bytes.substr(split.lines[i].start, split.lines[i].length), d.lines[i], &d.cuts);
  d.cuts.skippedLines = split.counted - static_cast<int>(split.lines.size());
  return d;
}

}  // namespace veltrane::editor
