// Loading a source file into a text view and saving a view's text to a
// file, over the DOS services.
//
// A load goes straight from the file into the view's extended-memory store
// (sized for the file's bytes and its lines), then brings the first window
// of lines into the list. A save never puts the file on disk at risk: the
// text goes to a temporary file beside it, the old file is moved aside (to
// its "BAK" name with the backup option), and only then does the temporary
// file take the name. Whatever fails on the way, the old file (or its
// backup) is still there and the text stays marked as changed.
#pragma once

#include <cstdint>
#include <string>

#include "editor/source_file_format.h"

namespace veltrane::editor {

class TextViewer;

enum class LoadStatus : uint8_t {
  kLoaded,      // the text comes from the file (Cuts says what was left out)
  kNotFound,    // no file of that name: nothing changed
  kNoMemory,    // the store needs more extended memory than is free: nothing changed
  kUnreadable,  // the file is there but could not be opened or read: nothing changed
};

struct LoadResult {
  LoadStatus status = LoadStatus::kNotFound;
  uint32_t fileBytes = 0;
  uint32_t storeKb = 0;  // what the text needs (kNoMemory: what was missing)
  uint32_t freeKb = 0;   // the largest free block when it was asked
  int fileLines = 0;     // lines in the file
  int loadedLines = 0;
  bool readFailed = false;  // the file stopped answering part way
  LoadCuts cuts;
  // The text is not all of the file: written back over it, the rest is lost.
  bool Shortened() const { return status == LoadStatus::kLoaded && (cuts.Any() || readFailed); }
};

// Reads the file into the view (the name is cut to 79 bytes). With efXms
// the lines go into an extended-memory store, else into the list; with
// efProgress the view's bar shows how far it got. A loaded text takes the
// name as its fileName and is unchanged (`modified` 0).
LoadResult LoadFile(TextViewer& viewer, const std::string& name);

enum class SaveStatus : uint8_t {
  kSaved,
  kNoName,         // an empty name: nothing was done
  kReadOnly,       // the file is read-only: nothing was written
  kCreateFailed,   // the temporary file could not be made
  kWriteFailed,    // writing the temporary file failed (disk full)
  kBackupFailed,   // the old file could not be moved aside (or its old backup removed)
  kReplaceFailed,  // the temporary file could not take the name
};

struct SaveResult {
  SaveStatus status = SaveStatus::kNoName;
  uint16_t dosError = 0;
  std::string tempName;   // the temporary file (gone again unless saved)
  std::string asideName;  // where the old file went while the new one moved in
  // kReplaceFailed: the old file could be put back under its own name.
  bool restored = false;
  bool Saved() const { return status == SaveStatus::kSaved; }
};

// Writes the whole text (the window flushed first, so edits in the list go
// too) with CR LF line ends, the trailing-space and TAB options applied,
// and takes the name as fileName with `modified` cleared. On failure the
// text, its fileName and `modified` stay as they were.
SaveResult SaveAs(TextViewer& viewer, const std::string& name);
// SaveAs(fileName).
SaveResult Save(TextViewer& viewer);

// Writes the whole text to `name` as a save would, straight over any file
// of that name and without a progress bar, and leaves the view's fileName
// and `modified` alone: the copy a text leaves behind when the program has
// to stop. kSaved, kCreateFailed or kWriteFailed (the part written is
// removed again).
SaveResult WriteCopy(TextViewer& viewer, const std::string& name);

// The temporary file a save of `name` writes first: beside it, with the
// extension "$$$" (or "$$1" for a name that already has "$$$").
std::string TempNameFor(const std::string& name);
// Where the old file waits while the new one takes its name: the backup
// name with the backup option (unless that is the file itself), else a
// second temporary name beside it.
std::string AsideNameFor(const std::string& name, bool backup);
// The two names denote the same file (full paths compared without case).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace veltrane::editor
