#include "editor/source_file.h"

#include <algorithm>
#include <vector>

#include "controls/progress_bar.h"
#include "editor/edit_buffer.h"
#include "editor/editor_settings.h"
#include "editor/file_form.h"
#include "editor/text_viewer.h"
#include "platform/dos_path.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "screen/xms.h"

namespace veltrane::editor {

namespace {

namespace dos_error = platform::dos_error;
namespace dos_attr = platform::dos_attr;

constexpr uint8_t kFileAttrs =
    dos_attr::kReadOnly | dos_attr::kHidden | dos_attr::kSystem | dos_attr::kArchive;
constexpr size_t kWriteChunk = 16384;
constexpr int kSlotsPerMove = 256;  // store slots a load or save moves at a time

platform::Dos& TheDos() { return platform::Machine::Current().dos; }

std::string Cut(const std::string& s) { return s.substr(0, screen::kMaxPath); }

// A DOS file read in chunks; it remembers a failing read, which ends the
// bytes like the end of the file does.
class DosFileSource : public ByteSource {
 public:
  explicit DosFileSource(uint16_t handle) : handle_(handle) {}
  size_t Read(char* buffer, size_t capacity) override {
    if (failed) return 0;
    uint32_t got = 0;
    if (TheDos().Read(handle_, buffer, static_cast<uint32_t>(capacity), got) != dos_error::kOk) {
      failed = true;
      return 0;
    }
    return got;
  }
  bool failed = false;

 private:
  uint16_t handle_;
};

// The view's bar while a file loads or saves; it goes again (putting back
// the screen beneath it) when the work is done.
class ProgressShown {
 public:
  explicit ProgressShown(TextViewer& v)
      : bar_((v.editFlags & efProgress) != 0 ? v.progressBar : nullptr) {
    if (bar_ == nullptr) return;
    bar_->percent = 0;
    bar_->Draw();
  }
  ~ProgressShown() {
    if (bar_ != nullptr) bar_->RestoreUnder();
  }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;
  void Set(int done, int total) {
    if (bar_ == nullptr || total <= 0) return;
    // The bar shows whole percents: only a new one is handed on.
    const int64_t percent = int64_t{done} * 100 / total;
    if (percent == handedOn_) return;
    handedOn_ = percent;
    bar_->SetFraction(static_cast<double>(done) / total);
  }

 private:
  controls::ProgressBar* bar_;
  int64_t handedOn_ = -1;
};

// Passes another source's bytes on and shows them to a sniffer.
class SniffedSource : public ByteSource {
 public:
  SniffedSource(ByteSource& inner, FormSniffer& sniffer) : inner_(inner), sniffer_(sniffer) {}
  size_t Read(char* buffer, size_t capacity) override {
    const size_t n = inner_.Read(buffer, capacity);
    sniffer_.Feed(buffer, n);
    return n;
  }

 private:
  ByteSource& inner_;
  FormSniffer& sniffer_;
};

// Counts the file's lines to size the store, one past the loader's limit at
// most: beyond that the store holds no more, so nothing further is read.
// The bytes counted tell the file's form.
int CountLines(uint16_t handle, bool& failed, FileForm& form) {
  DosFileSource source(handle);
  FormSniffer sniffer;
  SniffedSource sniffed(source, sniffer);
  SourceLineReader reader(sniffed);
  const int n = reader.CountRest(kMaxLoadLines + 1);
  failed = source.failed;
  form = sniffer.Result();
  return n;
}

bool ExtIs(const std::string& name, const char* ext) {
  return platform::EqualNoCase(screen::SplitPath(name).ext, std::string(".") + ext);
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

// Extensions a save may use for its own files beside the one it writes.
std::vector<std::string> SpareExtensions() {
  std::vector<std::string> exts{"$$$"};
  for (char d = '0'; d <= '9'; ++d) exts.push_back(std::string("$$") + d);
  for (int n = 0; n < 100; ++n)
    exts.push_back("$" + std::string(1, static_cast<char>('0' + n / 10)) +
                   static_cast<char>('0' + n % 10));
  return exts;
}

// Writes the text line by line into an open file; false on a failing or
// short write (a full disk).
// The text goes out in the file's form: its line ends and its encoding.
class LineWriter {
 public:
  LineWriter(uint16_t handle, const FileForm& form) : handle_(handle), form_(form) {
    pending_.reserve(kWriteChunk + 512);
    format_ = SaveFormat{TheEditorSettings.deleteTrailingSpaces != 0,
                         TheEditorSettings.generateTabs != 0, LineEndBytes(form.lineEnd)};
    if (form.encoding == TextEncoding::kUtf8 && form.utf8Bom) bom_ = "\xEF\xBB\xBF";
  }
  bool Add(std::string_view line) {
    AppendEncodedLine(pending_, line, format_);
    return pending_.size() < kWriteChunk || Flush();
  }
  bool Flush() {
    // Only whole lines are pending, so no character is split here.
    if (form_.encoding == TextEncoding::kUtf8) {
      pending_ = bom_ + ForFile(pending_, form_.encoding);
      bom_.clear();
    }
    if (pending_.empty()) return ok_;
    uint32_t written = 0;
    const auto n = static_cast<uint32_t>(pending_.size());
    if (TheDos().Write(handle_, pending_.data(), n, written) != dos_error::kOk || written != n)
      ok_ = false;
    pending_.clear();
    return ok_;
  }

 private:
  uint16_t handle_;
  FileForm form_;
  SaveFormat format_;
  std::string bom_;  // written before the first line
  std::string pending_;
  bool ok_ = true;
};

bool WriteText(TextViewer& v, uint16_t handle) {
  ProgressShown progress(v);
  LineWriter out(handle, v.fileForm);
  if (v.xmsHandle != 0) {
    // The store's slots come out a few hundred at a time.
    std::vector<uint8_t> images(static_cast<size_t>(kSlotsPerMove) * kSlotBytes);
    for (int first = 0; first < v.totalLines; first += kSlotsPerMove) {
      const int n = std::min(kSlotsPerMove, v.totalLines - first);
      if (!v.ReadSlots(first, n, images.data())) return false;
      for (int k = 0; k < n; ++k) {
        if (!out.Add(LineRecord::View(&images[static_cast<size_t>(k) * kSlotBytes]))) return false;
        progress.Set(first + k + 1, v.totalLines);
      }
    }
  } else {
    int i = 0;
    for (const LineRecord* r = v.lineHead; r != nullptr; r = r->next) {
      if (!out.Add(r->Text())) return false;
      progress.Set(++i, v.lineCount);
    }
  }
  return out.Flush();
}

SaveResult Fail(SaveResult r, SaveStatus status, uint16_t error) {
  r.status = status;
  r.dosError = error;
  return r;
}

// The whole of a file's bytes, for putting them back; false when it cannot
// be read to its end.
bool ReadAll(const std::string& name, std::string& bytes) {
  auto& dos = TheDos();
  uint16_t handle = 0;
  if (dos.Open(name, platform::OpenMode::kRead, handle) != dos_error::kOk) return false;
  bytes.clear();
  std::string chunk(kWriteChunk, '\0');
  bool ok = true;
  for (;;) {
    uint32_t got = 0;
    if (dos.Read(handle, chunk.data(), static_cast<uint32_t>(chunk.size()), got) !=
        dos_error::kOk) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(chunk, 0, got);
  }
  dos.Close(handle);
  return ok;
}

bool WriteAll(uint16_t handle, const std::string& bytes) {
  uint32_t written = 0;
  const auto n = static_cast<uint32_t>(bytes.size());
  return n == 0 ||
         (TheDos().Write(handle, bytes.data(), n, written) == dos_error::kOk && written == n);
}

// A new file of that name holding the bytes; nothing is left of it when it
// fails.
uint16_t WriteNewFile(const std::string& name, const std::string& bytes) {
  auto& dos = TheDos();
  uint16_t handle = 0;
  if (uint16_t e = dos.CreateNew(name, 0, handle)) return e;
  const bool ok = WriteAll(handle, bytes);
  const uint16_t closeError = dos.Close(handle);
  if (ok && closeError == dos_error::kOk) return dos_error::kOk;
  dos.Delete(name);
  return closeError ? closeError : dos_error::kWriteFault;
}

// The old backup goes so the new one can take its place; one that cannot
// go (read-only, protected, a directory) is in the way.
uint16_t ClearBackupName(const std::string& bak) {
  if (!screen::FileExists(bak)) {
    platform::FileNature n;
    if (TheDos().Nature(bak, n) == dos_error::kOk && n.kind != platform::FileKind::kMissing)
      return dos_error::kAccessDenied;  // a directory or another kind of entry
    return dos_error::kOk;
  }
  return TheDos().Delete(bak);
}

// The text written over the file itself, for a file that must keep its
// identity (a link, several names) or whose directory takes no new names;
// a link that leads nowhere yet gets its target made. The old bytes stay in
// memory until the new ones are all on disk, and go back if writing fails;
// the backup is a copy where the directory allows.
SaveResult SaveInPlace(TextViewer& v, const std::string& name, const platform::FileNature& nature,
                       bool exists, SaveResult r) {
  auto& dos = TheDos();
  r.inPlace = true;
  std::string old;
  if (exists && !ReadAll(name, old))
    return Fail(r, SaveStatus::kOldUnreadable, dos_error::kReadFault);
  const bool backup = exists && TheEditorSettings.createBackup != 0 && !r.asideName.empty();
  if (backup && nature.dirWritable) {
    if (uint16_t e = ClearBackupName(r.asideName)) return Fail(r, SaveStatus::kBackupInWay, e);
    if (uint16_t e = WriteNewFile(r.asideName, old)) return Fail(r, SaveStatus::kBackupFailed, e);
    dos.CopyPermissions(name, r.asideName);
  } else {
    r.asideName.clear();
  }
  uint16_t handle = 0;
  if (uint16_t e = dos.Create(name, 0, handle)) return Fail(r, SaveStatus::kCreateFailed, e);
  const bool written = WriteText(v, handle);
  const uint16_t closeError = dos.Close(handle);
  if (written && closeError == dos_error::kOk) {
    r.status = SaveStatus::kSaved;
    return r;
  }
  // Put the old bytes back over what got written.
  r.restored = exists && dos.Create(name, 0, handle) == dos_error::kOk;
  if (r.restored) {
    r.restored = WriteAll(handle, old);
    r.restored = dos.Close(handle) == dos_error::kOk && r.restored;
  }
  return Fail(r, SaveStatus::kWriteFailed, closeError ? closeError : dos_error::kWriteFault);
}

// The text goes to a new file beside the old one, which then steps aside
// (to its backup name, or a spare name that goes again) for it.
SaveResult SaveByRename(TextViewer& v, const std::string& name, bool exists, SaveResult r) {
  auto& dos = TheDos();
  const bool keepOld = TheEditorSettings.createBackup != 0 && !r.asideName.empty();
  uint16_t handle = 0;
  uint16_t e = dos_error::kFileExists;
  for (int attempt = 0; attempt < 3 && e == dos_error::kFileExists; ++attempt) {
    r.tempName = FreeNameBeside(name, {});
    e = r.tempName.empty() ? dos_error::kFileExists : dos.CreateNew(r.tempName, 0, handle);
  }
  if (e != dos_error::kOk) return Fail(r, SaveStatus::kCreateFailed, e);
  const bool written = WriteText(v, handle);
  const uint16_t closeError = dos.Close(handle);
  if (!written || closeError != dos_error::kOk) {
    dos.Delete(r.tempName);
    return Fail(r, SaveStatus::kWriteFailed, closeError ? closeError : dos_error::kWriteFault);
  }
  if (exists) {
    dos.CopyPermissions(name, r.tempName);
    if (keepOld) {
      if (uint16_t err = ClearBackupName(r.asideName)) {
        dos.Delete(r.tempName);
        return Fail(r, SaveStatus::kBackupInWay, err);
      }
    } else {
      r.asideName = FreeNameBeside(name, {r.tempName});
    }
    const uint16_t err =
        r.asideName.empty() ? dos_error::kFileExists : dos.Rename(name, r.asideName);
    if (err != dos_error::kOk) {
      dos.Delete(r.tempName);
      return Fail(r, SaveStatus::kBackupFailed, err);
    }
  }
  if (uint16_t err = dos.Rename(r.tempName, name)) {
    r.restored = !exists || dos.Rename(r.asideName, name) == dos_error::kOk;
    if (r.restored) dos.Delete(r.tempName);
    return Fail(r, SaveStatus::kReplaceFailed, err);
  }
  if (exists && !keepOld) dos.Delete(r.asideName);
  r.status = SaveStatus::kSaved;
  return r;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  std::string fa, fb;
  auto& dos = TheDos();
  if (dos.Truename(Cut(a), fa) != dos_error::kOk || dos.Truename(Cut(b), fb) != dos_error::kOk)
    return platform::EqualNoCase(a, b);
  return platform::EqualNoCase(fa, fb);
}

std::string FreeNameBeside(const std::string& name, const std::vector<std::string>& taken) {
  for (const std::string& ext : SpareExtensions()) {
    const std::string candidate = screen::ChangeExt(name, ext.c_str());
    if (ExtIs(name, ext.c_str())) continue;
    if (std::any_of(taken.begin(), taken.end(),
                    [&](const std::string& t) { return platform::EqualNoCase(t, candidate); }))
      continue;
    platform::FileNature n;
    if (TheDos().Nature(candidate, n) == dos_error::kOk && n.kind == platform::FileKind::kMissing &&
        !n.symlink)
      return candidate;
  }
  return {};
}

std::string BackupNameFor(const std::string& name) {
  const std::string bak = screen::ChangeExt(name, "BAK");
  return SameFile(bak, name) ? std::string() : bak;
}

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
  // never start), a directory has no lines.
  platform::FileNature nature;
  if (found.attr & dos_attr::kDirectory)
    nature.kind = platform::FileKind::kDirectory;
  else if (dos.Nature(name, nature) != dos_error::kOk)
    nature.kind = platform::FileKind::kMissing;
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
  uint16_t handle = 0;
  if (dos.Open(name, platform::OpenMode::kRead, handle) != dos_error::kOk) return result;

  bool countFailed = false;
  FileForm form;
  result.fileLines = CountLines(handle, countFailed, form);
  uint32_t position = 0;
  if (countFailed || dos.Seek(handle, 0, platform::SeekFrom::kStart, position) != dos_error::kOk) {
    dos.Close(handle);
    return result;
  }
  const int toRead = std::min(result.fileLines, kMaxLoadLines);
  if (withStore) {
    result.storeKb = EditBuffer::StoreKbFor(result.fileBytes, static_cast<uint32_t>(toRead));
    if (result.storeKb > result.freeKb) {
      dos.Close(handle);
      result.status = LoadStatus::kNoMemory;
      return result;
    }
  }

  v.ClearBuffer();
  v.fileForm = FileForm{};
  v.fileName.clear();
  v.modified = 0;
  // The free block was measured just before: only a store larger than the
  // driver can count fails here, and then the view is left empty.
  if (withStore && !v.CreateStore(result.storeKb)) {
    dos.Close(handle);
    result.status = LoadStatus::kNoMemory;
    return result;
  }

  // The loaded lines are the text's start, not a change to undo.
  const bool recording = v.history.enabled;
  v.history.enabled = false;
  DosFileSource source(handle);
  Utf8ToGbSource converted(source, form.utf8Bom);
  SourceLineReader reader(form.encoding == TextEncoding::kUtf8 ? static_cast<ByteSource&>(converted)
                                                               : source);
  {
    ProgressShown progress(v);
    std::string line;
    StoreFiller filler(v);
    int read = 0;
    bool full = false;
    while (read < toRead && reader.Next(line)) {
      ++read;
      if (withStore ? !filler.Add(line) : !v.AppendLine(line)) {
        full = true;
        break;
      }
      progress.Set(read, toRead);
    }
    if (withStore && !full && !filler.Flush()) full = true;
    result.loadedLines = withStore ? v.totalLines : read - (full ? 1 : 0);
    if (full) result.cuts.unstoredLines = toRead - result.loadedLines;
    dos.Close(handle);
    result.readFailed =
        source.failed || (result.cuts.unstoredLines == 0 && result.loadedLines < toRead);
    const LoadCuts seen = reader.Cuts();
    result.cuts.longLines = seen.longLines;
    result.cuts.cutLines = seen.cutLines;
    result.cuts.skippedLines = result.fileLines - toRead;
    v.fileName = name;
    v.fileForm = form;
    result.form = form;
    v.RefillWindow(0);
    v.modified = 0;
  }
  v.history.enabled = recording;
  v.history.Clear();
  result.status = LoadStatus::kLoaded;
  return result;
}

SaveResult SaveAs(TextViewer& v, const std::string& rawName) {
  SaveResult r;
  const std::string name = Cut(rawName);
  if (name.empty()) return r;
  auto& dos = TheDos();
  platform::FileNature nature;
  if (uint16_t e = dos.Nature(name, nature)) return Fail(r, SaveStatus::kCreateFailed, e);
  const bool exists = nature.kind != platform::FileKind::kMissing;
  if (exists && nature.kind != platform::FileKind::kRegular) {
    r.kind = nature.kind;
    return Fail(r, SaveStatus::kNotRegular, dos_error::kAccessDenied);
  }
  if (exists) {
    uint8_t attr = 0;
    if (dos.GetAttributes(name, attr) == dos_error::kOk && (attr & dos_attr::kReadOnly))
      return Fail(r, SaveStatus::kReadOnly, dos_error::kAccessDenied);
  }
  // Saving "X.BAK" itself keeps no backup.
  if (TheEditorSettings.createBackup != 0) r.asideName = BackupNameFor(name);

  v.FlushWindow();
  const bool inPlace = nature.symlink || (exists && (nature.links > 1 || !nature.dirWritable));
  r = inPlace ? SaveInPlace(v, name, nature, exists, r) : SaveByRename(v, name, exists, r);
  if (!r.Saved()) return r;
  v.fileName = name;
  v.MarkSaved();
  return r;
}

SaveResult Save(TextViewer& v) { return SaveAs(v, v.fileName); }

SaveResult WriteCopy(TextViewer& v, const std::string& rawName) {
  SaveResult r;
  const std::string name = Cut(rawName);
  if (name.empty()) return r;
  auto& dos = TheDos();
  // Nothing may be drawn: the display may be the thing that went away.
  struct NoProgress {
    TextViewer& v;
    const uint16_t flags = v.editFlags;
    ~NoProgress() { v.editFlags = flags; }
  } quiet{v};
  v.editFlags &= static_cast<uint16_t>(~efProgress);
  v.FlushWindow();
  uint16_t handle = 0;
  if (uint16_t e = dos.Create(name, 0, handle)) return Fail(r, SaveStatus::kCreateFailed, e);
  const bool written = WriteText(v, handle);
  const uint16_t closeError = dos.Close(handle);
  if (!written || closeError != dos_error::kOk) {
    dos.Delete(name);
    return Fail(r, SaveStatus::kWriteFailed, closeError ? closeError : dos_error::kWriteFault);
  }
  r.status = SaveStatus::kSaved;
  return r;
}

}  // namespace veltrane::editor
