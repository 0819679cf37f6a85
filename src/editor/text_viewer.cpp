#include "editor/text_viewer.h"

#include <algorithm>
#include <cstring>

#include "editor/editor_settings.h"
#include "editor/line_marks.h"
#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "screen/keyboard_helpers.h"
#include "screen/strings.h"
#include "screen/text_output.h"
#include "views/mouse.h"

namespace veltrane::editor {

TextViewer* TheClipboard = nullptr;
uint8_t insertMode = 1;

void DisposeClipboard() {
  delete TheClipboard;
  TheClipboard = nullptr;
}

uint8_t ReadInsertMode() {
  insertMode =
      (platform::Machine::Current().keyboard.ShiftFlags() & platform::shift::kInsert) ? 1 : 0;
  return insertMode;
}

namespace {
namespace kernel = screen::kernel;

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kBarThickness = 15;
constexpr int kIndicatorRoom = 100;  // the horizontal bar starts right of the indicator
constexpr uint16_t kProgressFlags = controls::bar::kFramed | controls::bar::kSaveUnder;
constexpr uint8_t kWidthAndHeight = views::grow::kWidth | views::grow::kHeight;  // 12

int FloorTo8(int x) { return x >= 0 ? x / 8 * 8 : -((-x + 7) / 8 * 8); }
}  // namespace

TextViewer::TextViewer(int x, int y, int columns, int lines, uint16_t flags,
                       EditorServices& services)
    : services_(services) {
  growMode = kWidthAndHeight;
  editFlags = flags;
  size = views::Point{static_cast<int16_t>(columns * kCellWidth),
                      static_cast<int16_t>(lines * kCellHeight)};
  const int below = y + size.y + 2;
  progressBar = new controls::ProgressBar(x, below, PositionIndicator::kWidth,
                                          PositionIndicator::kHeight, kProgressFlags);
  if (flags & efIndicator) indicator = new PositionIndicator(x, below);
  if (flags & efHBar) {
    const int left = (flags & efIndicator) ? x + kIndicatorRoom : x;
    const int width = (flags & efIndicator) ? size.x - kIndicatorRoom : size.x;
    hScrollBar = new controls::ScrollBar(false, left, below, width, kBarThickness, 0);
  }
  if (flags & efVBar)
    vScrollBar = new controls::ScrollBar(true, x + size.x + 2, y, kBarThickness, size.y, 0);
  MoveTo(x, y);
  cols = columns;
  rows = lines;
  AllocateRowCache();
  normalColour = TheEditorSettings.normalColour;
  blockColour = TheEditorSettings.blockColour;
  cursorColour = TheEditorSettings.cursorColour;
}

TextViewer::~TextViewer() {
  buffer_.ClearBuffer();
  FreeRowCache();
  delete hScrollBar;
  delete vScrollBar;
  delete indicator;
  delete progressBar;
}

void TextViewer::AllocateRowCache() {
  const uint32_t bytes = static_cast<uint32_t>(std::max(rows, 0)) * kRowCacheBytes;
  rowCache = bytes > 0 ? static_cast<uint8_t*>(platform::Machine::Current().heap.Allocate(bytes))
                       : nullptr;
  if (bytes > 0 && rowCache == nullptr) valid = 0;
  if (rowCache != nullptr) std::memset(rowCache, 0, bytes);
}

void TextViewer::FreeRowCache() {
  if (rowCache == nullptr) return;
  platform::Machine::Current().heap.Release(rowCache, static_cast<uint32_t>(rows) * kRowCacheBytes);
  rowCache = nullptr;
}

uint8_t* TextViewer::RowEntry(int row) const {
  if (rowCache == nullptr || row < 1 || row > rows) return nullptr;
  return rowCache + static_cast<size_t>(row - 1) * kRowCacheBytes;
}

std::string TextViewer::RowText(int row) const {
  const uint8_t* entry = RowEntry(row);
  if (entry == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(entry + 1),
                     std::min<size_t>(entry[0], kMaxLineBytes));
}

const uint8_t* TextViewer::RowAttributes(int row) const {
  const uint8_t* entry = RowEntry(row);
  return entry != nullptr ? entry + kSlotBytes : nullptr;
}

void TextViewer::MoveTo(int x, int y) {
  x = FloorTo8(x);
  View::MoveTo(x, y);
  const int below = y + size.y + 2;
  if (hScrollBar != nullptr)
    hScrollBar->MoveTo((editFlags & efIndicator) ? x + kIndicatorRoom : x, below);
  if (vScrollBar != nullptr) vScrollBar->MoveTo(x + size.x + 2, y);
  if (indicator != nullptr) indicator->MoveTo(x, below);
  if (progressBar != nullptr) progressBar->MoveTo(x, below);
}

void TextViewer::GrowBy(int dx, int dy) {
  View::GrowBy(dx, dy);
  if (size.x == cols * kCellWidth && size.y == rows * kCellHeight) return;
  FreeRowCache();
  const int newCols = std::max(size.x / kCellWidth, 0);
  const int newRows = std::max(size.y / kCellHeight, 0);
  size = views::Point{static_cast<int16_t>(newCols * kCellWidth),
                      static_cast<int16_t>(newRows * kCellHeight)};
  const int gx = (newCols - cols) * kCellWidth, gy = (newRows - rows) * kCellHeight;
  if (hScrollBar != nullptr) hScrollBar->GrowBy(gx, gy);
  if (vScrollBar != nullptr) vScrollBar->GrowBy(gx, gy);
  cols = newCols;
  rows = newRows;
  MoveTo(origin.x, origin.y);
  AllocateRowCache();
  curCol = std::clamp(curCol, 1, std::max(cols, 1));
  curRow = std::clamp(curRow, 1, std::max(rows, 1));
}

void TextViewer::Draw() {
  views::HideMouse();
  if (editFlags & efFrame)
    screen::GreyThinPanel(bounds.x1 - 1, bounds.y1 - 1, bounds.x2, bounds.y2, 0);
  if (hScrollBar != nullptr) hScrollBar->Draw();
  if (vScrollBar != nullptr) vScrollBar->Draw();
  if (indicator != nullptr) indicator->Draw();
  DrawAllRows();
}

// ---------------------------------------------------------------------------
// Rows.

void TextViewer::LoadRows() {
  const LineRecord* r = buffer_.ListRecord(topLine + 1);
  for (int i = 1; i <= rows; ++i) {
    uint8_t* entry = RowEntry(i);
    if (entry == nullptr) return;
    if (r != nullptr) {
      std::memcpy(entry, r->text, kSlotBytes);
      r = r->next;
    } else {
      entry[0] = 0;
    }
    ColourRow(i);
  }
}

void TextViewer::LoadRow(int row) {
  uint8_t* entry = RowEntry(row);
  if (entry == nullptr) return;
  const LineRecord* r = buffer_.ListRecord(topLine + row);
  if (r != nullptr)
    std::memcpy(entry, r->text, kSlotBytes);
  else
    entry[0] = 0;
  ColourRow(row);
}

void TextViewer::ColourRow(int row) {
  uint8_t* entry = RowEntry(row);
  if (entry == nullptr) return;
  uint8_t* attributes = entry + kSlotBytes;
  const int line = buffer_.WindowStart() + topLine + row;
  LineMarks* marks = services_.Marks();
  const uint8_t marked = marks != nullptr && buffer_.ListRecord(topLine + row) != nullptr
                             ? marks->LineAttribute(*this, line)
                             : 0;
  std::memset(attributes, marked != 0 ? marked : normalColour, kMaxLineBytes);
  const int sc = blockStart.col, sl = blockStart.line;
  const int ec = blockEnd.col, el = blockEnd.line;
  if (line < sl || line > el) return;
  const int first = std::max(line > sl ? 1 : sc, 1);
  const int end =
      std::min(line < el ? kMaxLineBytes + 1 : std::min<int>(ec, entry[0] + 1), kMaxLineBytes + 1);
  for (int k = first; k < end; ++k) attributes[k - 1] = blockColour;
}

void TextViewer::DrawRowCells(int row) {
  const uint8_t* entry = RowEntry(row);
  if (entry == nullptr) return;
  std::string s = RowText(row);
  uint8_t attributes[kMaxLineBytes];
  std::memcpy(attributes, entry + kSlotBytes, kMaxLineBytes);
  const int line = topLine + row;
  if (TheEditorSettings.showEolMarks) {
    if (s.size() < static_cast<size_t>(kMaxLineBytes)) attributes[s.size()] = kEolAttribute;
    if (line < buffer_.LineCount())
      s.push_back(static_cast<char>(kLineEndMark));
    else if (line == buffer_.LineCount())
      s.push_back(static_cast<char>(kTextEndMark));
  }
  if (s.size() < static_cast<size_t>(kMaxLineBytes)) s.resize(kMaxLineBytes, ' ');
  screen::PutTextSlice(bounds.x1 / kCellWidth, bounds.y1 + (row - 1) * kCellHeight, leftCol + 1,
                       cols, s, attributes);
}

void TextViewer::DrawCursor() {
  if (rows <= 0 || cols <= 0) return;
  kernel::SetWriteMode(kernel::kXorPut);
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetColor(cursorColour & 0x0F);
  const int x1 = bounds.x1 + (curCol - 1) * kCellWidth;
  const int y = bounds.y1 + curRow * kCellHeight;
  kernel::Line(x1, y - 2, x1 + kCellWidth - 1, y - 2);
  kernel::Line(x1, y - 1, x1 + kCellWidth - 1, y - 1);
  kernel::SetWriteMode(kernel::kCopyPut);
  // The desktop's input method puts its candidates by the cell.
  platform::Machine::Current().textInput.SetCursor({x1, y - kCellHeight, kCellWidth, kCellHeight});
}

void TextViewer::UpdateIndicators() {
  if (hScrollBar != nullptr && kMaxLineBytes > cols)
    hScrollBar->SetValue(static_cast<long double>(leftCol) / (kMaxLineBytes - cols));
  const int text = buffer_.TotalLines(), start = buffer_.WindowStart();
  if (vScrollBar != nullptr)
    vScrollBar->SetValue(rows < text ? static_cast<long double>(start + topLine) / (text - rows)
                                     : 0.0L);
  if (indicator != nullptr)
    indicator->Set(buffer_.Modified(), start + topLine + curRow, leftCol + curCol);
}

void TextViewer::DrawAllRows() {
  if (drawingHeld > 0) return;
  LoadRows();
  if (views::PointerNear(bounds)) views::HideMouse();
  for (int i = 1; i <= rows; ++i) DrawRowCells(i);
  DrawCursor();
  UpdateIndicators();
  views::ShowMouse();
  // Cursor keys held down during a slow redraw would otherwise run on long
  // after they were let go. Only those: typed text that came in meanwhile
  // (a paste, a fast typist) must all arrive.
  screen::DiscardNavigationKeys();
}

void TextViewer::DrawRow(int row) {
  if (drawingHeld > 0) return;
  LoadRow(row);
  views::HideMouse();
  DrawRowCells(row);
  if (row == curRow) DrawCursor();
  if (indicator != nullptr)
    indicator->Set(buffer_.Modified(), buffer_.WindowStart() + topLine + curRow, leftCol + curCol);
  views::ShowMouse();
}

// ---------------------------------------------------------------------------
// Cursor, scrolling and marks.

bool TextViewer::ScrollTo(bool extend, bool check, int c, int d) {
  if (check) {
    // The range is judged on text lines, before the working window moves:
    // a refused scroll leaves the window, the view and the cursor exactly
    // as they were.
    const int text = buffer_.TotalLines();
    const int top = buffer_.WindowStart() + d, oldTop = buffer_.WindowStart() + topLine;
    const bool refused = (c == leftCol && d == topLine) || c < 0 || top < 0 ||
                         c > kMaxLineBytes - cols ||
                         (text >= rows && top > text - rows && top > oldTop) ||
                         (text < rows && top != 0 && top > oldTop);
    if (refused) return false;
  }
  // The window's refill starts the view afresh: it keeps its place, its
  // top line re-based on the new window.
  const ViewPlace kept = Place();
  const WindowMove move = buffer_.MoveWindowFor(d, rows);
  SetPlace({kept.leftCol, kept.topLine + move.shift, kept.curCol, kept.curRow});
  d = move.d;
  if (check) ExtendSelection(extend, c + curCol, d + curRow);
  leftCol = c;
  topLine = d;
  DrawAllRows();
  return true;
}

void TextViewer::GoToLine(int n) {
  const int text = std::max(buffer_.TotalLines(), 1);
  const int line = std::clamp(n, 1, text);
  // The line comes to the top row unless that would scroll past the last
  // page; then the last page shows and the cursor goes down to the line.
  const int top = std::clamp(line - 1, 0, std::max(text - rows, 0));
  curRow = std::clamp(line - top, 1, std::max(rows, 1));
  ScrollTo(false, false, leftCol, top - buffer_.WindowStart());
}

void TextViewer::ShowTextLine(int n, bool visible) {
  if (!visible) ++drawingHeld;
  const EditBuffer& b = buffer_;
  n = std::clamp(n, 1, std::max({1, b.TotalLines(), b.WindowStart() + b.LineCount()}));
  auto row = [&] { return n - b.WindowStart() - topLine; };
  if (leftCol != 0) ScrollTo(false, true, 0, topLine);
  if ((row() < 1 || row() > rows) && !ScrollTo(false, true, 0, n - b.WindowStart() - 1))
    ScrollTo(false, true, 0, std::max(0, n - b.WindowStart() - rows));
  if (row() >= 1 && row() <= rows) {
    if (visible) {
      SetCursor(false, 1, row());
    } else {
      curCol = 1;
      curRow = row();
    }
  }
  if (!visible) --drawingHeld;
}

bool TextViewer::InsideCharacterAt(int col, int row) const {
  const int line = topLine + row;
  if (line < 1 || line > buffer_.LineCount() || leftCol + col < 2) return false;
  return screen::InsideGbCharacter(buffer_.GetLine(line), static_cast<size_t>(leftCol + col - 1));
}

void TextViewer::StepOffTrailByte(bool extend, bool rightward) {
  if (!InsideCharacterAt(curCol, curRow)) return;
  if (rightward &&
      (SetCursor(extend, curCol + 1, curRow) || ScrollTo(extend, true, leftCol + 1, topLine)))
    return;
  if (!SetCursor(extend, curCol - 1, curRow)) ScrollTo(extend, true, leftCol - 1, topLine);
}

bool TextViewer::SetCursor(bool extend, int col, int row) {
  if (col >= 1 && col <= cols && row >= 1 && row <= rows && InsideCharacterAt(col, row)) {
    // Never between the two bytes of a character: a step to the right
    // steps over it, any other move lands on its first byte (or, at the
    // view's left edge with that byte scrolled off, after it).
    const bool rightward = row == curRow && col == curCol + 1;
    col = rightward || col == 1 ? col + 1 : col - 1;
  }
  if ((col == curCol && row == curRow) || col < 1 || col > cols || row < 1 || row > rows)
    return false;
  views::HideMouse();
  DrawCursor();
  const int oldStartLine = blockStart.line, oldEndLine = blockEnd.line;
  if (ExtendSelection(extend, leftCol + col, topLine + row)) {
    curCol = col;
    if (row == curRow && blockStart.line == oldStartLine && blockEnd.line == oldEndLine) {
      DrawRow(curRow);
    } else {
      curRow = row;
      DrawAllRows();
    }
  } else {
    curCol = col;
    curRow = row;
    DrawCursor();
  }
  if (indicator != nullptr)
    indicator->Set(buffer_.Modified(), buffer_.WindowStart() + topLine + curRow, leftCol + curCol);
  views::ShowMouse();
  return true;
}

bool TextViewer::ExtendSelection(bool force, int col, int line) {
  const uint8_t flags = platform::Machine::Current().keyboard.ShiftFlags();
  if (!force && (flags & platform::shift::kAnyShift) == 0) return false;
  const int lines = buffer_.LineCount();
  const TextPos p{leftCol + curCol, buffer_.TextLineOf(std::min(topLine + curRow, lines))};
  const TextPos to{col, buffer_.TextLineOf(std::min(line, lines))};
  if (p == blockStart) {
    blockStart = to;
  } else if (p == blockEnd) {
    blockEnd = to;
  } else {
    blockStart = to;
    blockEnd = p;
  }
  if (blockEnd.line < blockStart.line ||
      (blockEnd.line == blockStart.line && blockEnd.col < blockStart.col))
    std::swap(blockStart, blockEnd);
  return true;
}

void TextViewer::MarkBlockBegin() {
  blockStart = CursorPos();
  DrawAllRows();
  blockArmed = 0;
}

void TextViewer::MarkBlockEnd() {
  blockEnd = CursorPos();
  DrawAllRows();
  blockArmed = 0;
}

void TextViewer::HideBlock() {
  blockEnd = blockStart;
  blockArmed = 0;
  DrawAllRows();
}

void TextViewer::MarkBlock(const TextPos& start, const TextPos& end) {
  blockStart = start;
  blockEnd = end;
}

void TextViewer::SetPlace(const ViewPlace& p) {
  leftCol = p.leftCol;
  topLine = p.topLine;
  curCol = p.curCol;
  curRow = p.curRow;
}

EditMarks TextViewer::Marks() const {
  return EditMarks{buffer_.TextLineOf(CursorLine()),
                   CursorColumn(),
                   blockStart.line,
                   blockStart.col,
                   blockEnd.line,
                   blockEnd.col};
}

void TextViewer::WindowEmptied() { SetPlace(ViewPlace{}); }

void TextViewer::TextCleared() { MarkBlock(TextPos{}, TextPos{}); }

void TextViewer::LinesReplaced(int first, const std::vector<std::string>& before,
                               const std::vector<std::string>& after) {
  if (LineMarks* marks = services_.Marks()) marks->LinesChanged(*this, first, before, after);
}

void TextViewer::BringIntoWindow(int textLine) {
  const ViewPlace kept = Place();
  buffer_.BringIntoWindow(textLine);
  SetPlace({kept.leftCol, topLine, kept.curCol, kept.curRow});
}

// ---------------------------------------------------------------------------
// Block operations.

bool TextViewer::DeleteBlock() {
  if (BlockEmpty()) return true;
  // A deletion through the store refills the working window: the view
  // keeps its columns and cursor cell, its top line is the new window's
  // first.
  const ViewPlace kept = Place();
  const bool deleted = buffer_.DeleteBlockText(blockStart, blockEnd);
  SetPlace({kept.leftCol, topLine, kept.curCol, kept.curRow});
  if (!deleted) return false;
  blockEnd = blockStart;
  // In text lines: the deletion may have refilled the working window.
  const int sc = blockStart.col, sl = blockStart.line;
  const int start = buffer_.WindowStart();
  int top = start + topLine;
  if (top >= sl || top + rows < sl) top = std::max(sl - std::max(rows / 2, 1), 0);
  topLine = top - start;
  curRow = sl - top;
  curCol = sc - leftCol;
  if (curCol <= 0) {
    leftCol = 0;
    curCol = sc;
  }
  // A start column right of the view is brought into it, so the cursor
  // really stands at the former block start (a block move pastes there).
  if (curCol > cols) {
    leftCol = std::clamp(sc - cols, 0, std::max(kMaxLineBytes - cols, 0));
    curCol = sc - leftCol;
    if (curCol > cols || curCol < 1) curCol = 1;
  }
  ScrollTo(false, false, leftCol, topLine);
  blockArmed = 0;
  return true;
}

bool TextViewer::CopyBlock() {
  if (BlockEmpty()) return true;
  if (TheClipboard == nullptr) TheClipboard = new TextViewer(0, 0, 0, 0, 0, services_);
  return buffer_.CopyBlockTo(TheClipboard->Buffer(), blockStart, blockEnd);
}

bool TextViewer::CutBlock() { return CopyBlock() && DeleteBlock(); }

bool TextViewer::PasteClipboard() {
  if (TheClipboard == nullptr || TheClipboard->Buffer().LineCount() == 0) return true;
  return buffer_.PasteLines(TheClipboard->Buffer(), CursorLine(), CursorColumn(), blockStart,
                            blockEnd);
}

}  // namespace veltrane::editor
