// The lines of a text's file as they were read, or as the last save wrote
// them: each line's own bytes and line end, and a hash of the line the
// editor made of it. A save matches the text's lines against them, so that
// every line the user left alone goes back to the file exactly as it was
// (its TABs, its trailing spaces, its line end, the tail of a line that
// was too long to show), and only the lines typed or changed are written
// anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/source_file_format.h"

namespace veltrane::editor {

// Which file a name led to and how it was when it was read or written
// (platform::FileNature): a program that changes the file changes its size
// or its time, one that replaces it changes its identity.
struct DiskStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const DiskStamp&) const = default;
};

// The hash an origin keeps of an editor line.
uint64_t LineHash(std::string_view line);

class FileOrigin {
 public:
  // What the text's line is to the file. `same`: the origin line it still
  // is, or -1 for a line typed or changed; `endOf`: for such a line, the
  // origin line whose line end it takes (the line it replaced, else its
  // neighbour), -1 for none (the file's default).
  struct Placement {
    int same = -1;
    int endOf = -1;
  };

  // The file's text (for a Unicode file, its characters as UTF-8 without a
  // byte-order mark) and its lines, as SplitFileLines found them. The hashes
  // are set one by one as the lines are made.
  void Assign(std::string text, std::vector<LineSpan> lines);
  void Clear();
  int Lines() const { return static_cast<int>(lines_.size()); }
  std::string_view Content(int i) const {
    return std::string_view(text_).substr(lines_[i].start, lines_[i].length);
  }
  // "\r\n", "\n", "\r", or empty for a last line that had none.
  std::string_view End(int i) const {
    return std::string_view(text_).substr(lines_[i].start + lines_[i].length, lines_[i].endLength);
  }
  // The file's last line had no line end.
  bool EndsOpen() const { return !lines_.empty() && lines_.back().endLength == 0; }
  uint64_t Hash(int i) const { return hashes_[i]; }
  // The editor line made of origin line i: its hash, and whether it holds
  // less than the line (a line too long to show whole was cut).
  void SetMade(int i, uint64_t hash, bool cut) {
    hashes_[i] = hash;
    cut_[i] = cut;
  }
  bool Cut(int i) const { return cut_[i]; }
  bool AnyCut() const;

  // The file as it was when these lines were read or written.
  DiskStamp stamp;

  // A line added at the end, its bytes copied.
  void Append(std::string_view content, std::string_view end, uint64_t hash, bool cut);
  // A save builds the next origin as it writes: the lines first, as spans
  // of a text that it hands over at the end (TakeText).
  void AppendSpan(LineSpan span, uint64_t hash, bool cut);
  // The first `count` lines of another origin, at the same places.
  void AppendSpans(const FileOrigin& from, int first, int count);
  void TakeText(std::string text) { text_ = std::move(text); }
  void ReserveLines(int lines);
  // The bytes of all its lines, their ends included.
  size_t TextBytes() const { return text_.size(); }

  // The text's lines, given by their LineHash, placed against the origin
  // lines from `from` on: a common start and end first, then, line by line,
  // the nearer of an origin line that reappears further on (the lines
  // between went) and a text line that reappears further on (the lines
  // between are new); a line matching neither replaced the origin line in
  // its place. Placements count origin lines from the origin's start.
  // Lines are told apart by their hashes alone: whoever writes a line as
  // the origin's looks at the two lines first.
  std::vector<Placement> Match(const std::vector<uint64_t>& text, int from = 0) const;

 private:
  std::string text_;
  std::vector<LineSpan> lines_;
  std::vector<uint64_t> hashes_;
  std::vector<bool> cut_;
};

// The editor line a load makes of origin line i (for a Unicode file, its
// characters in the editor's GB2312 first; bytes that do not convert stay
// as they are), `cuts` (when given) counting what was left out. True when
// the line holds less than the origin line.
bool MakeEditorLine(const FileOrigin& origin, int i, bool unicode, std::string& line,
                    LoadCuts* cuts);

}  // namespace veltrane::editor
