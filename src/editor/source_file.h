// Loading a source file into a text view and saving a view's text to a
// file, over the DOS services.
//
// A load reads the file whole, keeps its lines as they are (file_origin.h)
// and puts what the editor makes of them into the view's extended-memory
// store (sized for the file's bytes and its lines), then brings the first
// window of lines into the list; only regular files are read, and a file
// too large for the free memory is refused by its size before it is read.
//
// A save writes the lines the user did not change back as the file had
// them, byte for byte, and only the lines typed or changed in the file's
// form with the editor's options (TABs, trailing spaces).
//
// A save never puts the file on disk at risk, and never touches a file the
// user did not name: the text goes to a temporary file beside it (a spare
// name that does not exist yet), which takes the old file's permissions;
// the old file is moved aside (to its "BAK" name with the backup option,
// else to another spare name), and only then does the temporary file take
// the name. A symbolic link, a file with several hard links, or one whose
// directory takes no new names is written in place instead, after a backup
// copy where the directory allows, so links and permissions stay; a write
// that fails there puts the old bytes back. Whatever fails, the old file
// (or its backup) is still there and the text stays marked as changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/file_form.h"
#include "editor/file_origin.h"
#include "editor/source_file_format.h"
#include "platform/dos.h"

namespace veltrane::editor {

class TextViewer;

enum class LoadStatus : uint8_t {
  kLoaded,      // the text comes from the file (Cuts says what was left out)
  kNotFound,    // no file of that name: nothing changed
  kNoMemory,    // the store needs more extended memory than is free: nothing changed
  kUnreadable,  // the file is there but could not be opened or read: nothing changed
  kNotRegular,  // a directory, FIFO, device or socket: refused unread, nothing changed
  kBadText,     // a UTF-16 or UTF-32 mark before no valid text of that form: nothing changed
};

struct LoadResult {
  LoadStatus status = LoadStatus::kNotFound;
  platform::FileKind kind = platform::FileKind::kRegular;  // kNotRegular: what it is
  uint32_t fileBytes = 0;
  uint32_t storeKb = 0;  // what the text needs (kNoMemory: what was missing)
  uint32_t freeKb = 0;   // the largest free block when it was asked
  int fileLines = 0;     // lines in the file, counted up to one past the load limit
  int loadedLines = 0;
  bool readFailed = false;  // the file stopped answering part way
  LoadCuts cuts;
  FileForm form;  // kLoaded: how the file keeps its text
  // The text is not all of the file: written back over it, the rest is lost.
  bool Shortened() const { return status == LoadStatus::kLoaded && (cuts.Any() || readFailed); }
  // Whole lines of the file are not in the text (more than lines cut short).
  bool LinesLeftOut() const {
    return readFailed || cuts.skippedLines > 0 || cuts.unstoredLines > 0;
  }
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
  kNotRegular,     // the name is a directory, FIFO, device or socket: nothing was written
  kCreateFailed,   // the temporary file (or, in place, the file) could not be opened
  kWriteFailed,    // writing failed (disk full)
  kOldUnreadable,  // in place: the old bytes could not be read to keep them
  kBackupInWay,    // the old backup could not be removed (read-only, protected, a directory)
  kBackupFailed,   // the old file could not be moved or copied aside
  kReplaceFailed,  // the temporary file could not take the name
  kNameTaken,      // WriteCopy: something has the name already; nothing was written
};

struct SaveResult {
  SaveStatus status = SaveStatus::kNoName;
  uint16_t dosError = 0;
  platform::FileKind kind = platform::FileKind::kRegular;  // kNotRegular: what is there
  bool inPlace = false;                                    // written over the file itself
  std::string tempName;    // the temporary file (gone again unless saved)
  std::string asideName;   // the backup, or where the old file went while the new one moved in
  std::string linkTarget;  // kCreateFailed through a link: where it points
  // kReplaceFailed: the old file could be put back under its own name;
  // kWriteFailed in place: the old bytes went back.
  bool restored = false;
  bool Saved() const { return status == SaveStatus::kSaved; }
};

// Writes the whole text (the window flushed first, so edits in the list go
// too) in the text's file form (see file_form.h: the encoding and line ends
// it was read with; CR LF GB2312 for a new text): the lines its file had
// as their own bytes, the others with the trailing-space and TAB options
// applied; and takes the name as fileName with `modified` cleared and what
// was written as the text's origin. On failure the text, its fileName,
// its origin and `modified` stay as they were.
SaveResult SaveAs(TextViewer& viewer, const std::string& name);
// SaveAs(fileName).
SaveResult Save(TextViewer& viewer);

// A spare name beside `name` that nothing has yet: the extension "$$$",
// then "$$0".."$$9", then "$00".."$99", never the name itself nor one of
// `taken`; empty when all are used.
std::string FreeNameBeside(const std::string& name, const std::vector<std::string>& taken);
// The backup name (the extension "BAK"); empty when that is the file itself.
std::string BackupNameFor(const std::string& name);

// Writes the whole text to `name` as a save would, into a new file only
// (whatever has the name already is left alone: kNameTaken) and without a
// progress bar, and leaves the view's fileName, origin and `modified`
// alone: the copy a text leaves behind when the program has to stop.
// kSaved, kNameTaken, kCreateFailed or kWriteFailed (the part written is
// removed again).
SaveResult WriteCopy(TextViewer& viewer, const std::string& name);
// Whether a save would lose the tail of a line that was too long to show
// whole: the line was changed or removed (one left alone goes back whole).
bool SaveLosesLineTails(TextViewer& viewer);
// The file a name leads to now; `exists` false when there is none.
DiskStamp StampOf(const std::string& name);
// The text's file is no longer the one it was read from or last written
// to: another program changed, replaced or removed it.
bool ChangedOnDisk(const TextViewer& viewer);
// The two names denote the same file (full paths compared without case).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace veltrane::editor
