#include "controls/file_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/machine.h"
#include "screen/colours.h"
#include "screen/drawing.h"
#include "screen/file_names.h"
#include "screen/graphics_kernel.h"
#include "screen/text_output.h"
#include "views/commands.h"
#include "views/keys.h"
#include "views/mouse.h"

namespace veltrane::controls {

namespace {
using colour::kBlue;
using key::kDown;
using key::kEnter;
using key::kUp;
namespace kernel = screen::kernel;
namespace dos_attr = platform::dos_attr;
namespace dos_error = platform::dos_error;

constexpr uint8_t kFileAttrs = dos_attr::kReadOnly | dos_attr::kHidden | dos_attr::kArchive;
constexpr uint8_t kDirAttrs = dos_attr::kDirectory | dos_attr::kHidden | dos_attr::kReadOnly;

constexpr int kInfoFill = 9;
constexpr uint8_t kCellAttr = 127;
constexpr uint8_t kMaskAttr = 157;
constexpr uint8_t kDetailAttr = 155;
constexpr int kCellChars = 14;
constexpr int kNameChars = 13;
constexpr int kColumnGap = 15;  // text columns from one list column to the next
constexpr int kBarWidth = 111;
constexpr int kBarHeight = 14;
constexpr int kSeparatorX = 118;
constexpr int kScrollBarGap = 6;
constexpr int kScrollBarHeight = 17;
constexpr int kInfoTop = 190;
constexpr int kInfoBottom = 221;
constexpr int kInfoWidth = 320;
constexpr size_t kLineBytes = 40;
constexpr size_t kSizeColumnEnd = 23;
constexpr size_t kMaxMask = 255;

platform::Dos& TheDos() { return platform::Machine::Current().dos; }

std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

std::string Fitted(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// A wildcard name cannot be a directory, so the disk is only asked for a
// plain name: selecting an empty floppy drive prompts once per search, not
// once more for this test.
bool NamesDirectory(const std::string& full) {
  if (HasWildcard(screen::FileNamePart(full))) return false;
  uint8_t attr = 0;
  return TheDos().GetAttributes(full, attr) == dos_error::kOk && (attr & dos_attr::kDirectory) != 0;
}

void PutLE(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLE(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
}  // namespace

// --- Entries and texts ----------------------------------------------------------

FileEntry FileEntry::Make(const platform::FindData& found) {
  const size_t len = std::min(found.name.size(), kMaxName);
  const auto bytes = static_cast<uint32_t>(kFixedBytes + len);
  FileEntry e;
  e.block = static_cast<uint8_t*>(platform::Machine::Current().heap.Allocate(bytes));
  if (e.block == nullptr) return e;
  e.block[0] = found.attr;
  PutLE(e.block + 1, static_cast<uint32_t>(found.date) << 16 | found.time, 4);
  PutLE(e.block + 5, found.size, 4);
  e.block[9] = static_cast<uint8_t>(len);
  std::memcpy(e.block + kFixedBytes, found.name.data(), len);
  return e;
}

void FileEntry::Free() {
  if (block == nullptr) return;
  platform::Machine::Current().heap.Release(block, BlockSize());
  block = nullptr;
}

uint16_t FileEntry::Time() const { return static_cast<uint16_t>(GetLE(block + 1, 2)); }
uint16_t FileEntry::Date() const { return static_cast<uint16_t>(GetLE(block + 3, 2)); }
uint32_t FileEntry::Size() const { return GetLE(block + 5, 4); }

MaskParts ExpandMask(const std::string& mask) {
  // An empty mask stands for the current directory.
  const std::string path = mask.empty() ? std::string(".") : mask.substr(0, screen::kMaxPath);
  std::string full;
  if (TheDos().Truename(path, full) != dos_error::kOk) full = mask;
  if (!full.empty() && full.back() != '\\' && NamesDirectory(full)) full += '\\';
  const screen::PathParts parts = screen::SplitPath(full);
  MaskParts m{parts.dir, parts.name, parts.ext};
  if (m.name.empty()) m.name = "*";
  if (m.ext.empty()) m.ext = ".*";
  return m;
}

std::string FileStampText(uint16_t date, uint16_t time) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int day = date & 0x1F;
  const int month = (date >> 5) & 0x0F;
  const int year = (1980 + (date >> 9)) % 100;
  const int hour = time >> 11;
  const int minute = (time >> 5) & 0x3F;
  const int shownHour = hour % 12 == 0 ? 12 : hour % 12;
  const std::string monthText = month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
  return TwoDigits(day) + "-" + monthText + "-" + TwoDigits(year) + " " +
         std::to_string(shownHour) + ":" + TwoDigits(minute) + (hour <= 12 ? "am" : "pm");
}

std::string FileList::CellText(int n) const {
  if (n < 0 || n >= count) return std::string(kCellChars, ' ');
  const FileEntry& e = Entry(n);
  std::string name(e.Name());
  if (e.IsDirectory()) name += '\\';
  return " " + Fitted(name, kNameChars);
}

std::string FileList::MaskLine() const { return Fitted(dirPart + namePart + extPart, kLineBytes); }

std::string FileList::DetailLine() const {
  if (count == 0) return std::string(kLineBytes, ' ');
  const FileEntry& e = Entry(Selected());
  std::string line = Padded(std::string(e.Name()), kNameChars);
  line += e.IsDirectory() ? std::string("<DIR>") : std::to_string(e.Size());
  line = Padded(line, kSizeColumnEnd) + FileStampText(e.Date(), e.Time());
  return Fitted(line, kLineBytes);
}

// --- Construction and the directory ---------------------------------------------

FileList::FileList(int x, int y, const std::string& name) {
  focused = 0;
  size = views::Point{kWidth, kHeight};
  mask = name.substr(0, kMaxMask);
  ReadDirectory();
  scrollBar = std::make_unique<ScrollBar>(false, x, y + kHeight + kScrollBarGap, kWidth,
                                          kScrollBarHeight, 0.0L);
  MoveTo(x, y);
}

FileList::~FileList() { FreeEntries(); }

void FileList::FreeEntries() {
  for (int i = 0; i < count; ++i) entries[static_cast<size_t>(i)].Free();
  count = 0;
}

void FileList::ReadDirectory() {
  FreeEntries();
  const MaskParts m = ExpandMask(mask);
  dirPart = m.dir;
  namePart = m.name;
  extPart = m.ext;
  mask = m.Joined().substr(0, kMaxMask);
  dir = dirPart;

  const bool ready = Collect(mask, kFileAttrs, false);
  const int files = count;
  Sort(0, files - 1, false);
  // A cancelled not-ready prompt stands for the whole listing: the second
  // search would only ask the same question again.
  if (ready) Collect(dir + "*.*", kDirAttrs, true);
  Sort(files, count - 1, true);
  top = col = row = 0;
}

bool FileList::Collect(const std::string& pattern, uint8_t attrs, bool directories) {
  auto& dos = TheDos();
  platform::FindData found;
  uint16_t result = dos.FindFirst(pattern.substr(0, screen::kMaxPath), attrs, found);
  if (result == dos_error::kNotReady) return false;
  for (; result == dos_error::kOk && count < kCapacity; result = dos.FindNext(found)) {
    if (found.name == ".") continue;
    if (directories && (found.attr & dos_attr::kDirectory) == 0) continue;
    FileEntry e = FileEntry::Make(found);
    if (!e) break;  // the heap is full: the list shows what fitted
    entries[static_cast<size_t>(count++)] = e;
  }
  return true;
}

// Quicksort on the references with the middle element as pivot; names
// compare as bytes, a shorter name before a longer one it begins.
void FileList::Sort(int first, int last, bool descending) {
  if (first >= last) return;
  const std::string pivot(entries[static_cast<size_t>((first + last) / 2)].Name());
  auto before = [descending](std::string_view a, std::string_view b) {
    return descending ? b < a : a < b;
  };
  int i = first;
  int j = last;
  while (i <= j) {
    while (before(entries[static_cast<size_t>(i)].Name(), pivot)) ++i;
    while (before(pivot, entries[static_cast<size_t>(j)].Name())) --j;
    if (i <= j) {
      std::swap(entries[static_cast<size_t>(i)], entries[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  }
  Sort(first, j, descending);
  Sort(i, last, descending);
}

// --- Geometry and drawing -------------------------------------------------------

void FileList::MoveTo(int x, int y) {
  View::MoveTo(x, y);
  views::RectAssign(infoRect, x, y + kInfoTop, x + kInfoWidth, y + kInfoBottom);
  if (scrollBar) scrollBar->MoveTo(x, y + kHeight + kScrollBarGap);
}

void FileList::Draw() {
  views::HideMouse();
  const views::Rect& b = bounds;
  kernel::SetWriteMode(kernel::kCopyPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  screen::GreyPanel(b.x1 - 2, b.y1 - 2, b.x2 + 2, b.y2 + 2, 0);
  screen::Panel(infoRect.x1 - 2, infoRect.y1 - 2, infoRect.x2 + 2, infoRect.y2 + 2, 0, kInfoFill);
  kernel::SetColor(kBlue);
  kernel::Line(b.x1 + kSeparatorX, b.y1, b.x1 + kSeparatorX, b.y2);
  DrawEntries();
  if (focused) DrawBar();
  DrawDetails();
  scrollBar->Draw();
  scrollBar->SetValue(count < 2 ? 0.0L : static_cast<long double>(Selected()) / (count - 1));
  views::ShowMouse();
}

void FileList::DrawEntries() {
  views::HideMouse();
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < kRows; ++r)
      screen::PutText(c * kColumnGap + bounds.x1 / 8, bounds.y1 + kRowHeight * r,
                      CellText((top + c) * kRows + r), kCellAttr);
  views::ShowMouse();
}

// Drawn in XOR, so drawing it again takes it away.
void FileList::DrawBar() {
  views::HideMouse();
  kernel::SetWriteMode(kernel::kXorPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetColor(kBlue);
  const int x = bounds.x1 + kColumnWidth * col;
  const int y = bounds.y1 + kRowHeight * row;
  for (int i = 0; i <= kBarHeight; ++i) kernel::Line(x, y + i, x + kBarWidth, y + i);
  kernel::SetWriteMode(kernel::kCopyPut);
  views::ShowMouse();
}

void FileList::DrawDetails() {
  if (count == 0) return;
  views::HideMouse();
  screen::PutText(infoRect.x1 / 8, infoRect.y1, MaskLine(), kMaskAttr);
  screen::PutText(infoRect.x1 / 8, infoRect.y1 + kRowHeight, DetailLine(), kDetailAttr);
  views::ShowMouse();
}

void FileList::ToggleFocus() {
  focused = focused ? 0 : 1;
  DrawBar();
}

// --- Selection ------------------------------------------------------------------

void FileList::SelectAt(int newTop, int newCol, int newRow) {
  if (newTop == top && newCol == col && newRow == row) return;
  views::HideMouse();
  const bool scrolled = newTop != top;
  if (focused && !scrolled) DrawBar();
  top = static_cast<int16_t>(newTop);
  col = static_cast<int16_t>(newCol);
  row = static_cast<int16_t>(newRow);
  if (scrolled) DrawEntries();
  if (focused) DrawBar();
  scrollBar->SetValue(count < 2 ? 0.0L : static_cast<long double>(Selected()) / (count - 1));
  DrawDetails();
  views::ShowMouse();
}

void FileList::MoveUp() {
  if (count == 0) return;
  if (row > 0)
    SelectAt(top, col, row - 1);
  else if (col == 1)
    SelectAt(top, 0, kRows - 1);
  else if (top > 0)
    SelectAt(top - 1, 0, kRows - 1);
}

void FileList::MoveDown() {
  if (count == 0) return;
  if (row < kRows - 1) {
    if (HasEntryAt(col, row + 1)) SelectAt(top, col, row + 1);
  } else if (col == 0) {
    if (HasEntryAt(1, 0)) SelectAt(top, 1, 0);
  } else if (HasEntryAt(2, 0)) {
    SelectAt(top + 1, 1, 0);
  }
}

void FileList::MoveLeft() {
  if (count == 0) return;
  if (col == 1)
    SelectAt(top, 0, row);
  else if (top > 0)
    SelectAt(top - 1, 0, row);
  else
    SelectAt(top, 0, 0);
}

// A column shorter than the row lowers the row to its last entry; with no
// further column the selection goes to the last entry.
void FileList::MoveRight() {
  if (count == 0) return;
  const int last = count - 1;
  if (col == 0 && HasEntryAt(1, 0)) {
    SelectAt(top, 1, std::min<int>(row, last - (top + 1) * kRows));
  } else if (col == 1 && HasEntryAt(2, 0)) {
    SelectAt(top + 1, 1, std::min<int>(row, last - (top + 2) * kRows));
  } else {
    SelectAt(top, col, last - (top + col) * kRows);
  }
}

void FileList::TrackTo(long double fraction) {
  if (count == 0) return;
  const long n = std::clamp<long>(std::lround(count * fraction), 0, count - 1);
  SelectAt(static_cast<int>(n / kRows), 0, static_cast<int>(n % kRows));
}

// --- Events ---------------------------------------------------------------------

void FileList::HandleEvent(views::Event& e) {
  scrollBar->HandleEvent(e);
  switch (e.what) {
    case views::evt::kMouseDown:
      HandleMouseDown(e);
      break;
    case views::evt::kKeyDown:
      HandleKey(e);
      break;
    case views::evt::kCommand:
      if (HandleCommand(e)) ClearEvent(e);
      break;
    default:
      break;
  }
}

void FileList::HandleMouseDown(views::Event& e) {
  if (!views::RectContains(e.where, bounds)) return;
  const int r = (e.where.y - bounds.y1) / kRowHeight % kRows;
  const int c = std::min((e.where.x - bounds.x1) / kColumnWidth, 1);
  if (!focused) {
    if (HasEntryAt(c, r)) SelectAt(top, c, r);
  } else if (HasEntryAt(c, r)) {
    if (c != col || r != row)
      SelectAt(top, c, r);
    else if (!OpenSelected(e))
      return;  // a file: the event is now command 75
  }
  ClearEvent(e);
}

void FileList::HandleKey(views::Event& e) {
  switch (e.keyCode) {
    case kEnter:
      if (count > 0 && !OpenSelected(e)) return;
      break;
    case kUp:
      MoveUp();
      break;
    case kDown:
      MoveDown();
      break;
    default:
      return;
  }
  ClearEvent(e);
}

bool FileList::HandleCommand(views::Event& e) {
  switch (e.command) {
    case cmd::kScrollLeft:
      MoveLeft();
      return true;
    case cmd::kScrollRight:
      MoveRight();
      return true;
    case cmd::kScrollToColumn:
      TrackTo(ScrollFraction(e));
      return true;
    case cmd::kFileListMask:
      if (e.infoPtr != nullptr) {
        mask = static_cast<const std::string*>(e.infoPtr)->substr(0, kMaxMask);
        Reload();
      }
      return true;
    default:
      return false;
  }
}

bool FileList::OpenSelected(views::Event& e) {
  const FileEntry& entry = Entry(Selected());
  const std::string name(entry.Name());
  if (entry.IsDirectory()) {
    mask = (dir + name + "\\" + namePart + extPart).substr(0, kMaxMask);
    Reload();
    return true;
  }
  chosenPath = (dir + name).substr(0, screen::kMaxPath);
  e.what = views::evt::kCommand;
  e.command = cmd::kFileChosen;
  e.infoPtr = &chosenPath;
  return false;
}

void FileList::Reload() {
  ReadDirectory();
  Draw();
}

}  // namespace veltrane::controls
