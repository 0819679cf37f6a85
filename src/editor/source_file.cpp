#include "editor/source_file.h"

#include <algorithm>

#include "controls/progress_bar.h"
#include "editor/edit_buffer.h"
#include "editor/editor_settings.h"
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
    if (bar_ != nullptr && total > 0) bar_->SetFraction(static_cast<double>(done) / total);
  }

 private:
  controls::ProgressBar* bar_;
};

// Counts the file's lines (up to the loader's limit) to size the store.
int CountLines(uint16_t handle, bool& failed) {
  DosFileSource source(handle);
  SourceLineReader reader(source);
  const int n = reader.CountRest();
  failed = source.failed;
  return n;
}

bool ExtIs(const std::string& name, const char* ext) {
  return platform::EqualNoCase(screen::SplitPath(name).ext, std::string(".") + ext);
}

// The first of two extensions that does not give the name itself.
std::string BesideName(const std::string& name, const char* ext, const char* otherwise) {
  return screen::ChangeExt(name, ExtIs(name, ext) ? otherwise : ext);
}

// Writes the text line by line into an open file; false on a failing or
// short write (a full disk).
class LineWriter {
 public:
  explicit LineWriter(uint16_t handle) : handle_(handle) { pending_.reserve(kWriteChunk + 512); }
  bool Add(const std::string& line, const SaveFormat& format) {
    AppendEncodedLine(pending_, line, format);
    return pending_.size() < kWriteChunk || Flush();
  }
  bool Flush() {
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
  std::string pending_;
  bool ok_ = true;
};

bool WriteText(TextViewer& v, uint16_t handle) {
  const SaveFormat format{TheEditorSettings.deleteTrailingSpaces != 0,
                          TheEditorSettings.generateTabs != 0};
  ProgressShown progress(v);
  LineWriter out(handle);
  if (v.xmsHandle != 0) {
    for (int i = 0; i < v.totalLines; ++i) {
      if (!out.Add(v.ReadSlot(i), format)) return false;
      progress.Set(i + 1, v.totalLines);
    }
  } else {
    int i = 0;
    for (const LineRecord* r = v.lineHead; r != nullptr; r = r->next) {
      if (!out.Add(r->Text(), format)) return false;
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

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  std::string fa, fb;
  auto& dos = TheDos();
  if (dos.Truename(Cut(a), fa) != dos_error::kOk || dos.Truename(Cut(b), fb) != dos_error::kOk)
    return platform::EqualNoCase(a, b);
  return platform::EqualNoCase(fa, fb);
}

std::string TempNameFor(const std::string& name) { return BesideName(name, "$$$", "$$1"); }

std::string AsideNameFor(const std::string& name, bool backup) {
  if (backup) {
    const std::string bak = screen::ChangeExt(name, "BAK");
    if (!SameFile(bak, name)) return bak;
  }
  return BesideName(name, "$$B", "$$2");
}

LoadResult LoadFile(TextViewer& v, const std::string& rawName) {
  LoadResult result;
  const std::string name = Cut(rawName);
  auto& dos = TheDos();
  platform::FindData found;
  if (name.empty() || dos.FindFirst(name, kFileAttrs, found) != dos_error::kOk) return result;
  result.fileBytes = found.size;
  result.status = LoadStatus::kUnreadable;
  uint16_t handle = 0;
  if (dos.Open(name, platform::OpenMode::kRead, handle) != dos_error::kOk) return result;

  bool countFailed = false;
  result.fileLines = CountLines(handle, countFailed);
  uint32_t position = 0;
  if (countFailed || dos.Seek(handle, 0, platform::SeekFrom::kStart, position) != dos_error::kOk) {
    dos.Close(handle);
    return result;
  }
  const bool withStore = (v.editFlags & efXms) != 0;
  const int toRead = std::min(result.fileLines, kMaxLoadLines);
  if (withStore) {
    result.storeKb = EditBuffer::StoreKbFor(result.fileBytes, static_cast<uint32_t>(toRead));
    result.freeKb = screen::XmsLargestFree();
    if (result.storeKb > result.freeKb) {
      dos.Close(handle);
      result.status = LoadStatus::kNoMemory;
      return result;
    }
  }

  v.ClearBuffer();
  v.fileName.clear();
  v.modified = 0;
  // The free block was measured just before: only a store larger than the
  // driver can count fails here, and then the view is left empty.
  if (withStore && !v.CreateStore(result.storeKb)) {
    dos.Close(handle);
    result.status = LoadStatus::kNoMemory;
    return result;
  }

  DosFileSource source(handle);
  SourceLineReader reader(source);
  {
    ProgressShown progress(v);
    std::string line;
    while (result.loadedLines < toRead && reader.Next(line)) {
      const bool stored = withStore ? v.AppendToStore(line) : v.AppendLine(line);
      if (!stored) {
        result.cuts.unstoredLines = toRead - result.loadedLines;
        break;
      }
      ++result.loadedLines;
      progress.Set(result.loadedLines, toRead);
    }
    dos.Close(handle);
    result.readFailed =
        source.failed || (result.cuts.unstoredLines == 0 && result.loadedLines < toRead);
    const LoadCuts seen = reader.Cuts();
    result.cuts.longLines = seen.longLines;
    result.cuts.cutLines = seen.cutLines;
    result.cuts.skippedLines = result.fileLines - toRead;
    v.fileName = name;
    v.RefillWindow(0);
    v.modified = 0;
  }
  result.status = LoadStatus::kLoaded;
  return result;
}

SaveResult SaveAs(TextViewer& v, const std::string& rawName) {
  SaveResult r;
  const std::string name = Cut(rawName);
  if (name.empty()) return r;
  auto& dos = TheDos();
  const bool exists = screen::FileExists(name);
  if (exists) {
    uint8_t attr = 0;
    if (dos.GetAttributes(name, attr) == dos_error::kOk && (attr & dos_attr::kReadOnly))
      return Fail(r, SaveStatus::kReadOnly, dos_error::kAccessDenied);
  }
  r.tempName = TempNameFor(name);
  r.asideName = AsideNameFor(name, TheEditorSettings.createBackup != 0);
  // Saving "X.BAK" itself keeps no backup: the old file waits under a
  // temporary name and goes.
  const bool keepOld = TheEditorSettings.createBackup != 0 && ExtIs(r.asideName, "BAK");

  v.FlushWindow();
  uint16_t handle = 0;
  if (uint16_t e = dos.Create(r.tempName, 0, handle)) return Fail(r, SaveStatus::kCreateFailed, e);
  const bool written = WriteText(v, handle);
  const uint16_t closeError = dos.Close(handle);
  if (!written || closeError != dos_error::kOk) {
    dos.Delete(r.tempName);
    return Fail(r, SaveStatus::kWriteFailed, closeError ? closeError : dos_error::kWriteFault);
  }

  if (exists) {
    if (screen::FileExists(r.asideName)) {
      if (uint16_t e = dos.Delete(r.asideName)) {
        dos.Delete(r.tempName);
        return Fail(r, SaveStatus::kBackupFailed, e);
      }
    }
    if (uint16_t e = dos.Rename(name, r.asideName)) {
      dos.Delete(r.tempName);
      return Fail(r, SaveStatus::kBackupFailed, e);
    }
  }
  if (uint16_t e = dos.Rename(r.tempName, name)) {
    r.restored = !exists || dos.Rename(r.asideName, name) == dos_error::kOk;
    if (r.restored) dos.Delete(r.tempName);
    return Fail(r, SaveStatus::kReplaceFailed, e);
  }
  if (exists && !keepOld) dos.Delete(r.asideName);
  v.fileName = name;
  v.modified = 0;
  r.status = SaveStatus::kSaved;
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
