#include "editor/text_editor.h"

#include <algorithm>

#include "controls/message_box.h"
#include "editor/desktop_clipboard.h"
#include "editor/editor_settings.h"
#include "editor/line_edit.h"
#include "editor/search_commands.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/strings.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::editor {

namespace {
using key::kBackspace;
using key::kCtrlC;
using key::kCtrlV;
using key::kCtrlY;
using key::kDel;
using key::kEnter;
using platform::Gb;

constexpr uint8_t kFirstPrintable = 32;
constexpr uint16_t kCtrlZ = 0x2C1A;
constexpr uint16_t kAltBackspace = 0x0E00;
constexpr uint8_t kGreyMark = 0xE0;

// The grey cursor block sends its keys with 0xE0 in the character byte; the
// editor takes them as the plain keys, never as the character 0xE0 (which
// only ever arrives as the lead byte of a character from the input bar).
uint16_t PlainKey(uint16_t code) {
  if ((code & 0xFF) == kGreyMark && (code >> 8) != 0) return static_cast<uint16_t>(code & 0xFF00);
  return code;
}

bool ForWantOfMemory(EditFault f) {
  return f == EditFault::kNoMemory || f == EditFault::kStoreFull;
}
}  // namespace

TextEditor::TextEditor(int x, int y, int columns, int lines, uint16_t flags,
                       EditorServices& services)
    : TextViewer(x, y, columns, lines, flags, services) {
  editable = 1;
  Buffer().EnableHistory(true);
}

void TextEditor::HandleEvent(views::Event& e) {
  if (editable && HistoryKey(e)) {
    ClearEvent(e);
    return;
  }
  // Whatever this event changes is one step of the history; typed
  // characters on one line run together into one.
  const bool typing =
      e.what == views::evt::kKeyDown &&
      (e.buttons != 0 || (e.CharCode() >= kFirstPrintable && PlainKey(e.keyCode) == e.keyCode));
  Buffer().BeginStep(Marks(), typing ? CursorPos().line : 0);
  TextViewer::HandleEvent(e);
  if (editable) {
    if (e.what == views::evt::kCommand) {
      if (EditCommand(e)) ClearEvent(e);
    } else if (e.what == views::evt::kKeyDown) {
      EditKey(e);
    }
  }
  Buffer().EndStep(Marks());
}

bool TextEditor::HistoryKey(const views::Event& e) {
  if (e.what != views::evt::kKeyDown || e.buttons != 0 ||
      (e.keyCode != kCtrlZ && e.keyCode != kAltBackspace))
    return false;
  const uint8_t flags = platform::Machine::Current().keyboard.ShiftFlags();
  if ((flags & platform::shift::kAnyShift) != 0)
    RedoStep();
  else
    UndoStep();
  return true;
}

void TextEditor::UndoStep() { RestoreStep(true); }

void TextEditor::RedoStep() { RestoreStep(false); }

void TextEditor::RestoreStep(bool undo) {
  EditBuffer& b = Buffer();
  const int top = b.WindowStart() + topLine;
  if (!(undo ? b.CanUndo() : b.CanRedo())) return;
  const bool whole = undo ? b.Undo() : b.Redo();
  // The block goes where the buffer says it was, even after a step that
  // could not be made whole.
  const EditMarks& m = b.RestoredMarks();
  blockStart = TextPos{m.blockStartCol, m.blockStartLine};
  blockEnd = TextPos{m.blockEndCol, m.blockEndLine};
  if (whole) ShowRestored(top);
}

void TextEditor::ShowRestored(int topText) {
  const EditMarks& m = Buffer().RestoredMarks();
  const int text = std::max(Buffer().TotalLines(), 1);
  const int line = std::clamp(m.cursorLine, 1, text);
  int top = topText;
  if (line <= top || line > top + rows)
    top = std::clamp(line - 1 - rows / 2, 0, std::max(text - rows, 0));
  const int col = std::clamp(m.cursorCol, 1, kMaxLineBytes);
  int left = leftCol;
  if (col <= left || col > left + cols) left = std::clamp(col - cols / 2, 0, kMaxLineBytes - cols);
  curRow = line - top;
  curCol = col - left;
  ScrollTo(false, false, left, top - Buffer().WindowStart());
  UpdateIndicators();
}

bool TextEditor::EditCommand(views::Event& e) {
  switch (e.command) {
    case cmd::kCut:
      CutCommand();
      return true;
    case cmd::kCopy:
      CopyCommand();
      return true;
    case cmd::kPaste:
      PasteCommand();
      return true;
    case cmd::kClear:
      ClearCommand();
      return true;
    case cmd::kReplace:
      ReplaceCommand(*this);
      return true;
    default:
      return false;
  }
}

bool TextEditor::EditKey(views::Event& e) {
  if (e.buttons != 0) {
    // A character from the input-method bar: lead byte high, trail low.
    const char pair[2] = {static_cast<char>(e.keyCode >> 8), static_cast<char>(e.keyCode & 0xFF)};
    TypeBytes(std::string_view(pair, 2));
    ClearEvent(e);
    return true;
  }
  switch (PlainKey(e.keyCode)) {
    case kEnter:
      SplitLine();
      // The owners hear of the new line; the event stays for them.
      e.what = views::evt::kCommand;
      e.command = cmd::kSplitLine;
      e.infoPtr = this;
      return true;
    case kDel:
      DeleteChar();
      break;
    case kBackspace:
      BackspaceChar();
      break;
    case kCtrlC:
      if (blockArmed) CopyBlockHere();
      break;
    case kCtrlV:
      if (blockArmed) MoveBlock();
      break;
    case kCtrlY:
      if (blockArmed) {
        DeleteBlock();
        blockArmed = 0;  // also when the joined line would have been too long
      } else {
        DeleteCursorLine();
      }
      break;
    default:
      if (e.CharCode() < kFirstPrintable || PlainKey(e.keyCode) != e.keyCode) return false;
      TypeChar(e.CharCode());
      break;
  }
  ClearEvent(e);
  return true;
}

// ---------------------------------------------------------------------------
// Typing and line changes.

void TextEditor::TypeChar(uint8_t ch) {
  const char byte = static_cast<char>(ch);
  TypeBytes(std::string_view(&byte, 1));
}

void TextEditor::TypeBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  // The toggle is read as the key is typed: an Ins pressed since the last
  // idle pass counts already.
  const bool insert = ReadInsertMode() != 0;
  const int line = CursorLine();
  std::string s = Buffer().GetLine(line);
  // Overwriting the first byte of a two-byte character takes its second
  // byte too: no byte of a character is left alone.
  const size_t after = static_cast<size_t>(CursorColumn() - 1) + bytes.size();
  if (!insert && screen::InsideGbCharacter(s, after))
    s = DeleteByte(s, static_cast<int>(after) + 1);
  if (!TypeInto(s, CursorColumn(), bytes, insert)) return;
  const bool appended = line > Buffer().LineCount();
  if (appended && !AddMissingLines(line)) return;
  if (!appended && s != Buffer().GetLine(line)) Buffer().SetLine(line, s);
  for (char ch : bytes) {
    const std::string s =
        *TypeInto(Buffer().GetLine(line), CursorColumn(), std::string_view(&ch, 1), insert);
    Buffer().SetLine(line, s);
    const ViewPlace p = PlaceAfterTyping({leftCol, topLine, curCol, curRow}, cols);
    const bool jumped = p.leftCol != leftCol;
    curCol = p.curCol;
    if (jumped)
      // The range is known to be good; an unchecked scroll also keeps a
      // held Shift (a capital letter) from dragging the block along.
      ScrollTo(false, false, p.leftCol, topLine);
    else if (!appended)
      DrawRow(curRow);
  }
  // New lines move the end-of-text mark: every row may have changed.
  if (appended) DrawAllRows();
}

void TextEditor::SplitLine() {
  const int line = CursorLine();
  if (line > Buffer().LineCount()) {
    if (AddMissingLines(line)) DrawAllRows();
    return;
  }
  const auto split =
      SplitAt(Buffer().GetLine(line), CursorColumn(), TheEditorSettings.autoIndent != 0);
  if (!split) return;
  // The new line first: when it finds no room, nothing has changed yet.
  if (!Buffer().InsertLine(line, split->tail)) {
    TellRefused(Buffer().Fault());
    return;
  }
  Buffer().SetLine(line, split->head);
  const ViewPlace p =
      PlaceAfterSplit({leftCol, topLine, curCol, curRow}, split->indent, cols, rows);
  curCol = p.curCol;
  curRow = p.curRow;
  ScrollTo(false, false, p.leftCol, p.topLine);
}

void TextEditor::DeleteChar() {
  const int line = CursorLine(), col = CursorColumn();
  if (line > Buffer().LineCount()) return;
  const std::string s = Buffer().GetLine(line);
  if (static_cast<int>(s.size()) >= col) {
    // A two-byte character goes whole.
    std::string rest = DeleteByte(s, col);
    if (screen::GbCharacterBytes(s, static_cast<size_t>(col - 1)) == 2)
      rest = DeleteByte(rest, col);
    Buffer().SetLine(line, rest);
    DrawRow(curRow);
    return;
  }
  if (line >= Buffer().LineCount()) return;
  const auto joined = JoinLines(s, col - 1, Buffer().GetLine(line + 1));
  if (!joined) return;
  Buffer().SetLine(line, *joined);
  Buffer().DeleteLine(line + 1);
  ScrollTo(false, false, leftCol, topLine);
}

void TextEditor::BackspaceChar() {
  const int line = CursorLine(), col = CursorColumn();
  if (line > Buffer().LineCount()) return;
  const std::string s = Buffer().GetLine(line);
  if (col > static_cast<int>(s.size()) + 1) {
    // Well after the end of the line there is nothing to delete: the
    // cursor only moves left.
    if (!SetCursor(false, curCol - 1, curRow)) ScrollTo(false, true, leftCol - 1, topLine);
    return;
  }
  if (col > 1) {
    // The character left of the cursor goes whole, one or two bytes.
    const int bytes = screen::InsideGbCharacter(s, static_cast<size_t>(col - 2)) ? 2 : 1;
    std::string rest = DeleteByte(s, col - 1);
    if (bytes == 2) rest = DeleteByte(rest, col - 2);
    Buffer().SetLine(line, rest);
    ViewPlace p{leftCol, topLine, curCol, curRow};
    for (int i = 0; i < bytes; ++i) p = PlaceAfterBackspace(p, cols);
    const bool jumped = p.leftCol != leftCol;
    curCol = p.curCol;
    if (jumped)
      ScrollTo(false, false, p.leftCol, topLine);
    else
      DrawRow(curRow);
    return;
  }
  if (line == 1) return;
  const std::string above = Buffer().GetLine(line - 1);
  const auto joined = JoinLines(above, 0, s);
  if (!joined) return;
  Buffer().SetLine(line - 1, *joined);
  Buffer().DeleteLine(line);
  const ViewPlace p =
      PlaceAfterJoinUp({leftCol, topLine, curCol, curRow}, static_cast<int>(above.size()), cols);
  curCol = p.curCol;
  curRow = p.curRow;
  ScrollTo(false, false, p.leftCol, p.topLine);
}

void TextEditor::DeleteCursorLine() {
  Buffer().DeleteLine(CursorLine());
  curCol = 1;
  ScrollTo(false, false, 0, topLine);
}

bool TextEditor::AddMissingLines(int n) {
  const int had = Buffer().LineCount();
  const uint8_t wasModified = Buffer().Modified();
  while (Buffer().LineCount() < n) {
    if (Buffer().AppendLine({})) continue;
    const EditFault why = Buffer().Fault();
    while (Buffer().LineCount() > had) Buffer().DeleteLine(Buffer().LineCount());
    Buffer().SetModified(wasModified);
    TellRefused(why);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Blocks and the clipboard.

// Without a block there is nothing to copy or move; the clipboard's old
// contents are not pasted in its place.
void TextEditor::CopyBlockHere() {
  blockArmed = 0;
  if (BlockEmpty()) return;
  if (!CopyBlock()) {
    TellCopyFailed(Gb("没有复制块."));
    return;
  }
  if (!PasteClipboard()) TellRefused(Buffer().Fault());
  ScrollTo(false, false, leftCol, topLine);
}

// The block goes to where the cursor stands once the block is out of the
// text; a cursor inside the block (or at its end, right after marking it)
// puts it back at its own start.
void TextEditor::MoveBlock() {
  blockArmed = 0;
  if (BlockEmpty()) return;
  if (!CopyBlock()) {
    TellCopyFailed(Gb("块没有移动."));
    return;
  }
  // All in text lines: the deletion may refill the working window.
  const TextPos start = blockStart, end = blockEnd;
  const TextPos cursor = CursorPos();
  const int head =
      std::min(std::max(start.col, 1) - 1, static_cast<int>(Buffer().TextLine(start.line).size()));
  if (!DeleteBlock()) return;
  const TextPos to = PositionAfterBlockDelete(cursor, start, end, head);
  BringIntoWindow(to.line);
  PutCursorAt(to.col, Buffer().ListLineOf(to.line));
  // The paste fails only in corner cases (no heap left, a line that the
  // padding up to the cursor makes too long); the block is then still in
  // the clipboard.
  if (!PasteClipboard())
    Tell(Gb(ForWantOfMemory(Buffer().Fault()) ? "内存不够," : "行太长,") + Gb("块没有放回文本,") +
         "\r" + Gb("它还在剪贴板里."));
  ScrollTo(false, false, leftCol, topLine);
}

void TextEditor::PutCursorAt(int col, int line) {
  col = std::clamp(col, 1, kMaxLineBytes);
  line = std::max(line, 1);
  int top = topLine, left = leftCol;
  if (line <= top || line > top + rows) top = std::max(line - std::max(rows / 2, 1), 0);
  if (col <= left)
    left = col - 1;
  else if (col > left + cols)
    left = col - cols;
  left = std::clamp(left, 0, std::max(kMaxLineBytes - cols, 0));
  leftCol = left;
  topLine = top;
  curCol = col - left;
  curRow = line - top;
}

// Cut, Copy and Paste also reach the desktop's clipboard (the block
// commands of Ctrl+K keep to the editor's own).
void TextEditor::CutCommand() {
  if (!CopyBlock()) {
    TellCopyFailed(Gb("块没有删除,文本没有改动."));
    return;
  }
  if (!BlockEmpty()) ExportToDesktop(TheClipboard->Buffer());
  DeleteBlock();
}

void TextEditor::CopyCommand() {
  if (!CopyBlock()) {
    TellCopyFailed({});
    return;
  }
  if (!BlockEmpty()) ExportToDesktop(TheClipboard->Buffer());
}

void TextEditor::PasteCommand() {
  const DesktopText desktop = NewerDesktopText();
  if (desktop.kind == DesktopText::Kind::kUnconvertible) {
    Tell(Gb("剪贴板里有GB2312没有的字符,") + "\r" + Gb("没有粘贴."));
    return;
  }
  if (!(desktop.kind == DesktopText::Kind::kLines ? PasteDesktopLines(desktop.lines)
                                                  : PasteClipboard()))
    TellRefused(Buffer().Fault());
  ScrollTo(false, false, leftCol, topLine);
}

// The desktop's lines go in by the same rules as the editor's clipboard:
// one that cannot be held (too long, no memory) refuses the whole paste.
bool TextEditor::PasteDesktopLines(const std::vector<std::string>& lines) {
  return Buffer().PasteLines(lines, CursorLine(), CursorColumn(), blockStart, blockEnd);
}

void TextEditor::ClearCommand() { DeleteBlock(); }

// ---------------------------------------------------------------------------
// What the user is told.

void TextEditor::TellCopyFailed(const std::string& consequence) {
  std::string text = Gb("内存不够,剪贴板放不下这个块!");
  if (!consequence.empty()) text += "\r" + consequence;
  Tell(text);
}

void TextEditor::TellRefused(EditFault why) {
  if (why == EditFault::kStoreFull)
    Tell(Gb("扩展内存不够,不能再增加行!"));
  else if (why == EditFault::kNoMemory)
    Tell(Gb("内存不够,不能再增加行!"));
}

void TextEditor::Tell(const std::string& text) {
  Services().Message(*this, Gb("编辑"), text,
                     controls::mb::kInformationIcon | controls::mb::kOkButton);
}

}  // namespace veltrane::editor
