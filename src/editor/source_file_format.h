// The byte format of source files, away from any disk: reading a file's
// bytes into editor lines and writing editor lines back as bytes.
//
// Reading takes a line up to its end (CR LF, a lone LF or a lone CR, as the
// DOS text-file reading has it), keeps at most 255 bytes of it, expands TABs
// to the next multiple of 8 columns and cuts the result to 121 bytes. A
// Ctrl-Z as the very last byte is the DOS end-of-file mark and is dropped;
// anywhere else it is an ordinary byte. Everything a read leaves out is
// counted, so that the editor can say what it did not load.
//
// Writing ends every line with CR LF (or the line end it is given) and adds
// no end-of-file mark. Trailing
// spaces may be dropped, and runs of spaces may become TABs, but only where
// reading the TAB back gives the same spaces: the text never changes by
// being saved and loaded again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::editor {

constexpr int kMaxReadBytes = 255;  // bytes of one line taken from a file
constexpr int kTabColumns = 8;

// What a read left out.
struct LoadCuts {
  int longLines = 0;      // lines over 255 bytes: the rest of each was skipped
  int cutLines = 0;       // lines over 121 bytes once TABs were expanded (long lines included)
  int skippedLines = 0;   // lines after the 30000th, not read (a file's are not all counted)
  int unstoredLines = 0;  // lines that found no memory, not read
  bool Any() const {
    return longLines > 0 || cutLines > 0 || skippedLines > 0 || unstoredLines > 0;
  }
};

// Where a reader gets its bytes: a file, or a string in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `capacity` further bytes into `buffer`; 0 at the end (or after a
  // failure, which the source itself remembers).
  virtual size_t Read(char* buffer, size_t capacity) = 0;
};

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t capacity) override;

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

class SourceLineReader {
 public:
  explicit SourceLineReader(ByteSource& source);

  // The next line as the editor holds it (at most 255 bytes read, TABs
  // expanded, cut to 121 bytes); false at the end of the bytes.
  bool Next(std::string& line);
  // Passes over the next line without building it; false at the end.
  bool Skip();
  // Counts the lines still to come, reading no further than `limit` of them.
  int CountRest(int limit = std::numeric_limits<int>::max());
  const LoadCuts& Cuts() const { return cuts_; }

 private:
  // The raw line, at most 255 bytes; `overLong` when the line had more.
  bool NextRaw(std::string* raw, bool& overLong);
  int Peek();
  int Get();
  bool Refill();

  ByteSource& source_;
  std::string raw_;  // the line being read, kept for its room
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool exhausted_ = false;
  LoadCuts cuts_;
};

// A TAB fills up to the next multiple of 8 columns (one to eight spaces).
std::string ExpandTabs(std::string_view raw);
// Without the spaces (byte 32 only) at its end.
std::string StripTrailingSpaces(std::string_view line);
// Spaces that run up to a tab stop, two or more of them, become one TAB;
// everything else stays, so ExpandTabs gives the line back unchanged.
std::string CompressTabs(std::string_view line);

struct SaveFormat {
  bool deleteTrailingSpaces = false;
  bool generateTabs = false;
  std::string_view lineEnd = "\r\n";  // what follows each line
};

// Appends the line as it goes to the file, its line end included.
void AppendEncodedLine(std::string& out, std::string_view line, const SaveFormat& format);

// A whole byte stream decoded at once, for callers that hold the bytes.
struct DecodedSource {
  std::vector<std::string> lines;
  LoadCuts cuts;
};
DecodedSource DecodeSource(std::string_view bytes, int maxLines);

}  // namespace veltrane::editor
