// The byte format of source files, away from any disk: reading a file's
// bytes into editor lines and writing editor lines back as bytes.
//
// Reading takes a line up to its end (CR LF, a lone LF or a lone CR, as the
// DOS text-file reading has it), keeps at most 255 bytes of it, expands TABs
// to the next multiple of 8 columns and cuts the result to 121 bytes. A
// Ctrl-Z as the very last byte is the DOS end-of-file mark and is dropped;
// anywhere else it is an ordinary byte. Everything a read leaves out is
// counted, so that the editor can say what it did not load. Files are read
// whole and split here; converting their characters is file_form.h's.
//
// Writing ends every line with CR LF (or the line end it is given) and adds
// no end-of-file mark. Trailing
// spaces may be dropped, and runs of spaces may become TABs, but only where
// reading the TAB back gives the same spaces: the text never changes by
// being saved and loaded again.
#pragma once

#include <cstddef>
#include <cstdint>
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

// One line of a file's bytes: where it starts, how long it is without its
// line end, and how long that end is (0 for a last line without one).
struct LineSpan {
  uint32_t start = 0;
  uint32_t length = 0;
  uint8_t endLength = 0;
};

struct LineSplit {
  std::vector<LineSpan> lines;  // the first maxLines of them
  int counted = 0;              // lines there are, counted up to countLimit
};

// The lines of whole bytes as a load takes them: each ends at CR LF, a
// lone LF or a lone CR; bytes after the last end make one line more. A
// Ctrl-Z that is the very last byte is no part of the text.
LineSplit SplitFileLines(std::string_view bytes, int maxLines, int countLimit);

// The editor's line for the bytes of a file's line (without its end):
// at most 255 bytes taken, TABs expanded, cut to 121 bytes; `cuts` (when
// given) counts what was left out. True when something was: the line
// holds less than the bytes.
bool EditorLine(std::string_view raw, std::string& line, LoadCuts* cuts);
// Whether EditorLine gives the bytes back unchanged (no TAB, short enough),
// so that the line can be compared without building it.
bool PlainEditorLine(std::string_view raw);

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
