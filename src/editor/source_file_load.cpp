#include <algorithm>
#include <string>
#include <vector>

#include "editor/edit_buffer.h"
#include "editor/file_form.h"
#include "editor/file_origin.h"
#include "editor/file_progress.h"
#include "editor/source_file.h"
#include "editor/source_file_format.h"
#include "editor/text_viewer.h"
#include "editor/wide_text.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "screen/xms.h"

namespace veltrane::editor {

namespace {

namespace dos_error = platform::dos_error;
namespace dos_attr = platform::dos_attr;

constexpr uint8_t kFileAttrs =
    dos_attr::kReadOnly | dos_attr::kHidden | dos_attr::kSystem | dos_attr::kArchive;
constexpr size_t kReadChunk = 65536;
// A text without a store lives in heap records: no file larger than this
// is read for one.
constexpr uint64_t kMaxListFileBytes = 16u << 20;
constexpr int kSlotsPerMove = 256;  // store slots a load hands over at a time

platform::Dos& TheDos() { return platform::Machine::Current().dos; }

std::string Cut(const std::string& s) { return s.substr(0, screen::kMaxPath); }

// A file's bytes, read whole in chunks.
struct WholeFile {
  std::string bytes;
  bool failed = false;    // a read failed part way: the bytes are what came before
  bool tooLarge = false;  // more than the limit: reading stopped
};

// `expected`: the size the file had when it was looked at; it is read
// straight into place, and only a file that grew since needs more room.
WholeFile ReadWhole(uint16_t handle, uint64_t expected, uint64_t limit) {
  WholeFile f;
  size_t have = 0;
  f.bytes.resize(static_cast<size_t>(std::min(expected, limit)) + 1);
  for (;;) {
    if (have == f.bytes.size()) {
      if (have > limit) {
        f.tooLarge = true;
        break;
      }
      f.bytes.resize(std::min<size_t>(have * 2 + kReadChunk, static_cast<size_t>(limit) + 1));
    }
    uint32_t got = 0;
    const auto want = static_cast<uint32_t>(std::min<size_t>(f.bytes.size() - have, 1u << 30));
    if (TheDos().Read(handle, f.bytes.data() + have, want, got) != dos_error::kOk) {
      f.failed = true;
      break;
    }
    if (got == 0) break;
    have += got;
  }
  if (have > limit) f.tooLarge = true;
  f.bytes.resize(have);
  return f;
}

// A loaded text's lines on their way into the store, handed over a few
// hundred at a time. When the store cannot grow enough for a whole batch,
// its lines go one by one, so every line that fits is kept.
class StoreFiller {
 public:
  explicit StoreFiller(EditBuffer& b) : b_(b) {}
  // False once a line could not be stored.
  bool Add(std::string_view line) {
    LineRecord::MakeImage(line, &images_[static_cast<size_t>(count_) * kSlotBytes]);
    return ++count_ < kSlotsPerMove || Flush();
  }
  // Hands over what is gathered; false when not all of it could be stored.
  bool Flush() {
    bool ok = b_.AppendImagesToStore(images_.data(), count_);
    if (!ok) {
      int k = 0;
      while (k < count_ && b_.AppendImagesToStore(&images_[static_cast<size_t>(k) * kSlotBytes], 1))
        ++k;
      ok = k == count_;
    }
    count_ = 0;
    return ok;
  }

 private:
  EditBuffer& b_;
  std::vector<uint8_t> images_ =
      std::vector<uint8_t>(static_cast<size_t>(kSlotsPerMove) * kSlotBytes);
  int count_ = 0;
};

// What the loader reads a file's bytes as: its form, and its text as the
// lines are cut from it (a Unicode file's characters as UTF-8, without
// the byte-order mark).
struct ReadAs {
  FileForm form;
  std::string text;
  bool ok = true;  // false: a UTF-16 or UTF-32 file that is no valid text
};

ReadAs FormOf(std::string bytes) {
  ReadAs r;
  if (const auto mark = FindWideMark(bytes)) {
    r.form.encoding = EncodingOf(mark->form);
    auto utf8 = WideToUtf8(std::string_view(bytes).substr(mark->bytes), mark->form);
    if (!utf8 || !PlaceholdersSuffice(*utf8)) {
      r.ok = false;
      return r;
    }
    FormSniffer ends;
    ends.Feed(utf8->data(), utf8->size());
    r.form.lineEnd = ends.Result().lineEnd;
    r.text = std::move(*utf8);
    return r;
  }
  FormSniffer sniffer;
  sniffer.Feed(bytes.data(), bytes.size());
  r.form = sniffer.Result();
  // More characters without a GB2312 code than there are placeholders:
  // the file is shown as its bytes.
  if (r.form.encoding == TextEncoding::kUtf8 && sniffer.NeedsPlaceholders() &&
      !PlaceholdersSuffice(bytes)) {
    r.form.encoding = TextEncoding::kAsIs;
    r.form.utf8Bom = false;
  }
  if (r.form.utf8Bom) bytes.erase(0, 3);
  r.text = std::move(bytes);
  return r;
}

}  // namespace

LoadResult LoadFile(TextViewer& v, const std::string& rawName) {
  LoadResult result;
  const std::string name = Cut(rawName);
  auto& dos = TheDos();
  platform::FindData found;
  if (name.empty() ||
      dos.FindFirst(name, kFileAttrs | dos_attr::kDirectory, found) != dos_error::kOk)
    return result;
  result.fileBytes = found.size;
  // Only a regular file is read: a FIFO or a device would never end (or
  // never start), a directory has no lines. A link that cannot be followed
  // (a loop of links) cannot be read at all.
  platform::FileNature nature;
  if (found.attr & dos_attr::kDirectory) {
    nature.kind = platform::FileKind::kDirectory;
  } else if (dos.Nature(name, nature) != dos_error::kOk) {
    result.status = LoadStatus::kUnreadable;
    return result;
  }
  if (nature.kind != platform::FileKind::kRegular) {
    result.kind = nature.kind;
    result.status = nature.kind == platform::FileKind::kMissing ? LoadStatus::kNotFound
                                                                : LoadStatus::kNotRegular;
    return result;
  }
  const bool withStore = (v.editFlags & efXms) != 0;
  // The size alone decides first: a file whose store cannot fit is not read.
  if (withStore) {
    result.storeKb = EditBuffer::StoreKbFor(result.fileBytes, 0);
    result.freeKb = screen::XmsLargestFree();
    if (result.storeKb > result.freeKb) {
      result.status = LoadStatus::kNoMemory;
      return result;
    }
  }
  result.status = LoadStatus::kUnreadable;
  const DiskStamp stamp = StampOf(name);
  uint16_t handle = 0;
  if (dos.Open(name, platform::OpenMode::kRead, handle) != dos_error::kOk) return result;
  WholeFile whole =
      ReadWhole(handle, result.fileBytes,
                withStore ? EditBuffer::MostFileBytesFor(result.freeKb) : kMaxListFileBytes);
  dos.Close(handle);
  if (whole.tooLarge) {
    // It grew since it was looked at.
    result.status = LoadStatus::kNoMemory;
    return result;
  }
  if (whole.failed && whole.bytes.empty()) return result;
  result.fileBytes = static_cast<uint32_t>(whole.bytes.size());
  ReadAs read = FormOf(std::move(whole.bytes));
  if (!read.ok) {
    result.status = LoadStatus::kBadText;
    result.form = read.form;
    return result;
  }
  LineSplit split = SplitFileLines(read.text, kMaxLoadLines, kMaxLoadLines + 1);
  result.fileLines = split.counted;
  const int toRead = static_cast<int>(split.lines.size());
  if (withStore) {
    result.storeKb = EditBuffer::StoreKbFor(result.fileBytes, static_cast<uint32_t>(toRead));
    if (result.storeKb > result.freeKb) {
      result.status = LoadStatus::kNoMemory;
      return result;
    }
  }

  EditBuffer& b = v.Buffer();
  b.ClearBuffer();
  v.file.fileForm = FileForm{};
  v.file.fileOrigin.Clear();
  v.file.fileName.clear();
  b.SetModified(0);
  // The free block was measured just before: only a store larger than the
  // driver can count fails here, and then the view is left empty.
  if (withStore && !b.CreateStore(result.storeKb)) {
    result.status = LoadStatus::kNoMemory;
    return result;
  }

  // The loaded lines are the text's start, not a change to undo.
  const bool recording = b.HistoryEnabled();
  b.EnableHistory(false);
  const bool unicode = IsUnicode(read.form.encoding);
  FileOrigin origin;
  origin.Assign(std::move(read.text), std::move(split.lines));
  origin.stamp = stamp;
  {
    ProgressShown progress(v);
    std::string line;
    StoreFiller filler(b);
    int done = 0;
    bool full = false;
    while (done < toRead) {
      const bool cut = MakeEditorLine(origin, done, unicode, line, &result.cuts);
      origin.SetMade(done, LineHash(line), cut);
      ++done;
      if (withStore ? !filler.Add(line) : !b.AppendLine(line)) {
        full = true;
        break;
      }
      progress.Set(done, toRead);
    }
    if (withStore && !full && !filler.Flush()) full = true;
    result.loadedLines = withStore ? b.TotalLines() : done - (full ? 1 : 0);
    if (full) result.cuts.unstoredLines = toRead - result.loadedLines;
    result.readFailed = whole.failed;
    result.cuts.skippedLines = result.fileLines - toRead;
    v.file.fileName = name;
    v.file.fileForm = read.form;
    v.file.fileOrigin = std::move(origin);
    result.form = read.form;
    b.RefillWindow(0);
    b.SetModified(0);
  }
  b.EnableHistory(recording);
  result.status = LoadStatus::kLoaded;
  return result;
}

}  // namespace veltrane::editor
