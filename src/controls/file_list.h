// The file dialog's list: the files matching a mask and the subdirectories
// of its directory in two columns of ten names, a horizontal scroll bar
// below, and a detail box with the mask and the selected entry's size and
// time stamp. Files come first in ascending order, then the subdirectories
// in descending order (so ".." ends the list).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "controls/scroll_bar.h"
#include "platform/dos.h"
#include "views/event.h"
#include "views/rect.h"
#include "views/view.h"

namespace veltrane::controls {

// One directory entry in a heap block of its own, laid out as the listing
// keeps it: attribute byte, packed date and time (date in the high word),
// size, and the length-prefixed name; name length + 10 bytes in all.
struct FileEntry {
  static constexpr uint32_t kFixedBytes = 10;
  static constexpr size_t kMaxName = 255;

  // Null when the heap has no room. Names beyond 255 bytes are cut.
  static FileEntry Make(const platform::FindData& found);
  void Free();

  uint8_t Attr() const { return block[0]; }
  uint16_t Time() const;
  uint16_t Date() const;
  uint32_t Size() const;
  std::string_view Name() const {
    return std::string_view(reinterpret_cast<const char*>(block + kFixedBytes), block[9]);
  }
  bool IsDirectory() const { return (Attr() & platform::dos_attr::kDirectory) != 0; }
  uint32_t BlockSize() const { return kFixedBytes + block[9]; }
  explicit operator bool() const { return block != nullptr; }

  uint8_t* block = nullptr;
};

// A mask as the file dialog reads it: expanded to a full path ("." and
// ".." resolved, the drive's current directory filled in), "\" appended
// when it names an existing directory, an empty name taken as "*" and an
// empty extension as ".*". `dir` ends in "\"; `ext` has its dot.
struct MaskParts {
  std::string dir;
  std::string name;
  std::string ext;
  std::string Joined() const { return dir + name + ext; }
};
MaskParts ExpandMask(const std::string& mask);

// "DD-Mon-YY H:MMam" from a packed DOS date and time: the hour mod 12 with
// 0 shown as 12, "am" for the hours 0 to 12 and "pm" after.
std::string FileStampText(uint16_t date, uint16_t time);

class FileList : public views::View {
 public:
  static constexpr int kCapacity = 1000;
  static constexpr int kRows = 10;
  static constexpr int kColumnWidth = 120;
  static constexpr int kRowHeight = 16;
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;

  // `name` is the mask to list (any DOS path with a wildcard name, or a
  // directory); (x, y) is relative to the dialog like any control.
  FileList(int x, int y, const std::string& name);
  ~FileList() override;
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  void HandleEvent(views::Event& e) override;
  void Draw() override;
  void MoveTo(int x, int y) override;
  // Shows or removes the selection bar.
  void ToggleFocus() override;

  // Lists `mask` afresh: expanded, split, files then subdirectories, the
  // selection back on the first entry. Draws nothing.
  void ReadDirectory();
  // The selected entry's number, (top + col) * 10 + row.
  int Selected() const { return (top + col) * kRows + row; }
  // The entry shown at screen column c and row r, when there is one.
  bool HasEntryAt(int c, int r) const { return (top + c) * kRows + r < count; }
  const FileEntry& Entry(int n) const { return entries[static_cast<size_t>(n)]; }
  // The 14 bytes a cell shows: " " + name (+ "\" for a directory), padded.
  std::string CellText(int n) const;
  // The detail box's two lines, 40 bytes each.
  std::string MaskLine() const;
  std::string DetailLine() const;

  std::unique_ptr<ScrollBar> scrollBar;
  views::Rect infoRect;
  int16_t col = 0;
  int16_t row = 0;
  std::array<FileEntry, kCapacity> entries{};
  std::string mask;
  std::string dir;
  std::string chosenPath;
  std::string dirPart;
  std::string namePart;
  std::string extPart;
  int16_t count = 0;
  int16_t top = 0;

 private:
  void FreeEntries();
  // Appends the matches of one search; false when the drive was not ready
  // (the user cancelled at the critical-error prompt).
  bool Collect(const std::string& pattern, uint8_t attrs, bool directories);
  void Sort(int first, int last, bool descending);

  void DrawEntries();
  void DrawBar();
  void DrawDetails();
  // The selection moves to (newTop, newCol, newRow): the bar follows, the
  // entries are repainted when the first column changed, then the scroll
  // bar and the detail box are brought up to date.
  void SelectAt(int newTop, int newCol, int newRow);

  void HandleMouseDown(views::Event& e);
  void HandleKey(views::Event& e);
  bool HandleCommand(views::Event& e);
  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  void TrackTo(long double fraction);
  // Opens the selected entry: a directory is entered (keeping the pattern),
  // a file turns `e` into command 75 naming `chosenPath`. False for a file.
  bool OpenSelected(views::Event& e);
  void Reload();  // ReadDirectory and Draw
};

}  // namespace veltrane::controls
