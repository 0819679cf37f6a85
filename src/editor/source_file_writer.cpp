#include "editor/source_file_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_buffer.h"
#include "editor/editor_settings.h"
#include "editor/file_form.h"
#include "editor/file_progress.h"
#include "editor/source_file.h"
#include "editor/source_file_format.h"
#include "platform/machine.h"

namespace veltrane::editor {

namespace {

namespace dos_error = platform::dos_error;

constexpr size_t kWriteChunk = 16384;
constexpr int kSlotsPerMove = 256;  // store slots a save reads at a time

platform::Dos& TheDos() { return platform::Machine::Current().dos; }

// Whether origin line i of a text's file reads as `line` (their hashes
// agree). A short line of single bytes without a TAB is its own editor
// line; anything else is made again as the load made it.
bool ReadsAs(const FileOrigin& origin, int i, std::string_view line, bool unicode) {
  const std::string_view raw = origin.Content(i);
  if (raw.size() == line.size() && PlainEditorLine(raw) &&
      (!unicode || std::none_of(raw.begin(), raw.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; })))
    return raw == line;
  std::string made;
  MakeEditorLine(origin, i, unicode, made, nullptr);
  return made == line;
}

bool SameLine(const FileOrigin& origin, int i, std::string_view line, bool unicode) {
  return origin.Hash(i) == LineHash(line) && ReadsAs(origin, i, line, unicode);
}

// The text's lines one after the other, in place: the store's slots read
// out a few hundred at a time, or the list's records. A line stays valid
// until the next batch is read.
class LineStream {
 public:
  // From text line `first` (counted from 0) on.
  explicit LineStream(const EditBuffer& b, int first = 0)
      : b_(b),
        record_(b.HasStore() ? nullptr : b.FirstRecord()),
        count_(b.HasStore() ? b.TotalLines() : b.LineCount()),
        next_(first),
        batchStart_(first),
        batchEnd_(first) {
    if (b.HasStore())
      images_.resize(static_cast<size_t>(kSlotsPerMove) * kSlotBytes);
    else
      for (int k = 0; k < first && record_ != nullptr; ++k) record_ = record_->next;
  }
  int Count() const { return count_; }
  bool More() const { return next_ < count_; }
  // The next line (false when the store could not be read).
  bool Next(std::string_view& line) {
    if (!b_.HasStore()) {
      line = record_->View();
      record_ = record_->next;
      ++next_;
      return true;
    }
    if (next_ == batchEnd_) {
      const int n = std::min(kSlotsPerMove, count_ - next_);
      if (!b_.ReadSlots(next_, n, images_.data())) return false;
      batchStart_ = next_;
      batchEnd_ = next_ + n;
    }
    line = LineRecord::View(&images_[static_cast<size_t>(next_++ - batchStart_) * kSlotBytes]);
    return true;
  }

 private:
  const EditBuffer& b_;
  const LineRecord* record_;
  int count_;
  int next_ = 0;
  int batchStart_ = 0;
  int batchEnd_ = 0;
  std::vector<uint8_t> images_;
};

// Writes lines into an open file in the file's form (its encoding, a
// byte-order mark first); false on a failing or short write (a full disk).
// A line the file already had goes out as its own bytes; a line typed or
// changed is made with the trailing-space and TAB options and converted.
// What is written becomes `next` (when given): the origin of the next save,
// whose text is the very bytes gathered for the file. While the lines are
// the origin's own from its start, its lines are not copied: Unchanged()
// then tells that the next origin would be the same.
class FileWriter {
 public:
  FileWriter(uint16_t handle, const FileForm& form, const FileOrigin& origin, FileOrigin* next)
      : handle_(handle), form_(form), origin_(origin), next_(next) {
    if (next_ != nullptr) {
      stream_.reserve(origin.TextBytes() + kWriteChunk);
      next_->ReserveLines(origin.Lines());
    }
    format_ = SaveFormat{TheEditorSettings.deleteTrailingSpaces != 0,
                         TheEditorSettings.generateTabs != 0, ""};
    if (const auto wide = WideFormOf(form.encoding))
      mark_ = WideMarkBytes(*wide);
    else if (form.encoding == TextEncoding::kUtf8 && form.utf8Bom)
      mark_ = "\xEF\xBB\xBF";
  }
  // Origin line i, with `end` after it.
  bool AddOwn(int i, std::string_view end) {
    if (ownRun_ && i == own_ && end == origin_.End(i)) {
      ++own_;
      return Put(origin_.Content(i), end);
    }
    LeaveOwnRun();
    const auto at = static_cast<uint32_t>(stream_.size());
    const std::string_view bytes = origin_.Content(i);
    if (next_ != nullptr)
      next_->AppendSpan(
          LineSpan{at, static_cast<uint32_t>(bytes.size()), static_cast<uint8_t>(end.size())},
          origin_.Hash(i), origin_.Cut(i));
    return Put(bytes, end);
  }
  // The bytes of a line typed or changed, as the file will hold them; then
  // AddNew puts them in.
  std::string_view Make(std::string_view line) {
    made_.clear();
    AppendEncodedLine(made_, line, format_);
    if (IsUnicode(form_.encoding)) made_ = ForFile(made_, form_.encoding);
    // What a load makes of the line again: the line, less the spaces the
    // option took from its end.
    madeHash_ =
        LineHash(format_.deleteTrailingSpaces ? StripTrailingSpaces(line) : std::string(line));
    return made_;
  }
  bool AddNew(std::string_view end) {
    LeaveOwnRun();
    if (next_ != nullptr)
      next_->AppendSpan(
          LineSpan{static_cast<uint32_t>(stream_.size()), static_cast<uint32_t>(made_.size()),
                   static_cast<uint8_t>(end.size())},
          madeHash_, false);
    return Put(made_, end);
  }
  // Every origin line was written as it was, and nothing else.
  bool Unchanged() const { return ownRun_ && own_ == origin_.Lines(); }
  bool Finish() {
    if (!Flush()) return false;
    if (next_ != nullptr && !Unchanged()) {
      LeaveOwnRun();
      next_->TakeText(std::move(stream_));
    }
    return true;
  }

 private:
  // The lines so far were the origin's first ones, at the same places in
  // the stream: the next origin takes their spans as they are.
  void LeaveOwnRun() {
    if (!ownRun_) return;
    ownRun_ = false;
    if (next_ != nullptr) next_->AppendSpans(origin_, 0, own_);
  }
  bool Put(std::string_view bytes, std::string_view end) {
    stream_.append(bytes);
    stream_.append(end);
    return stream_.size() - flushed_ < kWriteChunk || Flush();
  }
  bool Flush() {
    // Only whole lines are gathered, so no character is split here.
    std::string_view slice = std::string_view(stream_).substr(flushed_);
    std::string converted;
    if (const auto wide = WideFormOf(form_.encoding)) {
      converted = Utf8ToWide(slice, *wide);
      slice = converted;
    }
    if (!mark_.empty()) {
      converted.insert(0, mark_);
      if (!WideFormOf(form_.encoding)) converted.append(slice);
      slice = converted;
      mark_ = {};
    }
    if (!slice.empty()) {
      uint32_t written = 0;
      const auto n = static_cast<uint32_t>(slice.size());
      if (TheDos().Write(handle_, slice.data(), n, written) != dos_error::kOk || written != n)
        ok_ = false;
    }
    // Without a next origin, what is on its way to the disk is not kept.
    if (next_ == nullptr) stream_.clear();
    flushed_ = stream_.size();
    return ok_;
  }

  uint16_t handle_;
  FileForm form_;
  const FileOrigin& origin_;
  FileOrigin* next_;
  bool ownRun_ = true;
  int own_ = 0;  // origin lines written as they were, from the start
  SaveFormat format_;
  std::string_view mark_;  // written before the first line
  std::string stream_;     // the lines' bytes as the file's text holds them
  size_t flushed_ = 0;     // how much of it is on its way to the disk
  std::string made_;
  uint64_t madeHash_ = 0;
  bool ok_ = true;
};

// The text's lines from `first` on, placed against the origin's from
// `first` on by their hashes (FileOrigin::Match), then read again and
// handed to `take` one by one, with whether each is the origin line it is
// placed on (looked at, not only hashed). False when the store could not
// be read or `take` answered false.
template <typename Take>
bool PlaceLines(const EditBuffer& b, const FileOrigin& origin, bool unicode, int first, Take take) {
  LineStream stream(b, first);
  std::vector<uint64_t> hashes;
  hashes.reserve(static_cast<size_t>(std::max(0, stream.Count() - first)));
  std::string_view line;
  while (stream.More()) {
    if (!stream.Next(line)) return false;
    hashes.push_back(LineHash(line));
  }
  LineStream again(b, first);
  for (const FileOrigin::Placement& p : origin.Match(hashes, first)) {
    if (!again.Next(line)) return false;
    if (!take(p, p.same >= 0 && ReadsAs(origin, p.same, line, unicode), line)) return false;
  }
  return true;
}

}  // namespace

bool WriteText(TextViewer& v, uint16_t handle, NextOrigin* next) {
  ProgressShown progress(v);
  const FileOrigin& origin = v.file.fileOrigin;
  const bool unicode = IsUnicode(v.file.fileForm.encoding);
  const std::string_view defaultEnd = LineEndBytes(v.file.fileForm.lineEnd);
  LineStream stream(v.Buffer());
  const int count = stream.Count();
  // The line end of text line j (whose bytes are `bytes`), written after
  // origin line `endOf`'s.
  const auto endFor = [&](int j, int endOf, std::string_view bytes) {
    std::string_view end = endOf >= 0 ? origin.End(endOf) : defaultEnd;
    if (end.empty()) end = defaultEnd;
    // A file whose last line had no line end still ends so; but an empty
    // last line is nothing without one, and a last byte Ctrl-Z would be
    // taken for the end-of-file mark.
    if (j == count - 1 && origin.EndsOpen() && !bytes.empty() && bytes.back() != '\x1A') end = {};
    return end;
  };
  FileWriter out(handle, v.file.fileForm, origin, next != nullptr ? &next->origin : nullptr);
  // The lines that are still the file's own from its start go straight
  // through. At the first that is not, the rest is placed against the
  // file's lines by their hashes and then read again to be written: a line
  // placed as the file's is looked at before its bytes are taken.
  int j = 0;
  std::string_view line;
  while (j < count) {
    if (!stream.Next(line)) return false;
    if (j >= origin.Lines() || !SameLine(origin, j, line, unicode)) break;
    if (!out.AddOwn(j, endFor(j, j, origin.Content(j)))) return false;
    progress.Set(++j, count);
  }
  const auto put = [&](const FileOrigin::Placement& p, bool own, std::string_view placed) {
    bool ok = false;
    if (own) {
      ok = out.AddOwn(p.same, endFor(j, p.same, origin.Content(p.same)));
    } else {
      const std::string_view bytes = out.Make(placed);
      ok = out.AddNew(endFor(j, p.same >= 0 ? p.same : p.endOf, bytes));
    }
    if (ok) progress.Set(++j, count);
    return ok;
  };
  if (j < count && !PlaceLines(v.Buffer(), origin, unicode, j, put)) return false;
  if (next != nullptr) next->unchanged = out.Unchanged();
  return out.Finish();
}

bool SaveLosesLineTails(TextViewer& v) {
  v.Buffer().FlushWindow();
  const FileOrigin& origin = v.file.fileOrigin;
  const bool unicode = IsUnicode(v.file.fileForm.encoding);
  std::vector<bool> kept(static_cast<size_t>(origin.Lines()), false);
  const auto keep = [&](const FileOrigin::Placement& p, bool own, std::string_view) {
    if (own) kept[static_cast<size_t>(p.same)] = true;
    return true;
  };
  if (!PlaceLines(v.Buffer(), origin, unicode, 0, keep)) return true;
  for (int i = 0; i < origin.Lines(); ++i)
    if (origin.Cut(i) && !kept[static_cast<size_t>(i)]) return true;
  return false;
}

}  // namespace veltrane::editor
