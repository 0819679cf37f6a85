// The text view that file editor windows hold: the viewer plus typing,
// splitting and joining lines, deleting, the WordStar block commands after
// the Ctrl+K prefix and the Edit menu's clipboard commands. Every change
// goes through the buffer's line and block operations.
//
// Nothing is lost or cut without a word: an edit whose line would grow
// past 121 bytes is refused and changes nothing; an edit that needs more
// lines than the heap or the extended-memory store can give is refused and
// says so; a cut deletes the block only when the clipboard took all of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text_viewer.h"

namespace veltrane::editor {

class TextEditor : public TextViewer {
 public:
  TextEditor(int x, int y, int columns, int lines, uint16_t flags, EditorServices& services);

  // The viewer's navigation, marking and search first; then, while
  // `editable`, the editing keys and the Edit menu's commands.
  void HandleEvent(views::Event& e) override;

  // One byte typed at the cursor, inserted or overwriting as the BIOS
  // Insert toggle says.
  void TypeChar(uint8_t ch);
  // The two bytes of a GB2312 character, typed as one unit: both land or
  // neither does.
  void TypeBytes(std::string_view bytes);
  // Enter: the line splits at the cursor (the new line indented like this
  // one when auto-indent is on); below the end of the text it only adds the
  // missing empty lines.
  void SplitLine();
  // Del: the byte under the cursor, or, after the end of the line, the
  // next line joined onto this one.
  void DeleteChar();
  // Backspace: the byte left of the cursor, or, at column 1, this line
  // joined onto the one above.
  void BackspaceChar();
  // Ctrl+Y without the prefix: the cursor's line goes.
  void DeleteCursorLine();
  // Ctrl+K Ctrl+C: a copy of the block at the cursor.
  void CopyBlockHere();
  // Ctrl+K Ctrl+V: the block moves to the cursor (to where the cursor
  // stands once the block is out of the text).
  void MoveBlock();

  // The Edit menu (commands 20, 21, 22, 24).
  void CutCommand();
  void CopyCommand();
  void PasteCommand();
  bool PasteDesktopLines(const std::vector<std::string>& lines);
  void ClearCommand();

  // Ctrl+Z or Alt+Backspace: the last step is undone; with Shift it is
  // redone. The cursor goes back where the step left it, in view.
  void UndoStep();
  void RedoStep();

  uint8_t editable = 0;

 protected:
  bool EditCommand(views::Event& e);
  // True when the key was one of the editor's.
  bool EditKey(views::Event& e);
  // Appends empty lines until the list has n lines; when one cannot be had
  // the lines added so far go again, the user is told, and false.
  bool AddMissingLines(int n);
  // The undo and redo keys; true when it was one.
  bool HistoryKey(const views::Event& e);
  // UndoStep or RedoStep: the block where the buffer says it was, and the
  // view after a step made whole (ShowRestored).
  void RestoreStep(bool undo);
  // The view after an undo or redo: the cursor at the restored marks, the
  // page kept when they are on it.
  void ShowRestored(int topText);
  // Cursor on byte column col of list line line; the view follows when the
  // position lies outside it. Nothing is drawn.
  void PutCursorAt(int col, int line);
  // Tells the user why a clipboard copy failed; `consequence` says what
  // the command did not do because of it.
  void TellCopyFailed(const std::string& consequence);
  // Tells the user why an edit that needed more lines was refused (the
  // buffer's Fault); nothing for a refusal that has no memory cause.
  void TellRefused(EditFault why);
  void Tell(const std::string& text);
};

}  // namespace veltrane::editor
