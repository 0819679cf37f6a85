// The one-line text field of every dialog: it edits a copy of a caller's
// string, takes ASCII and two-byte GB2312 characters (those arrive from the
// input-method bar as key events with `buttons` 1), may carry spin arrows
// that count its number up and down or a drop-down arrow that opens a list
// of ready values, and may check on OK that its number lies in a range.
//
// The cursor and the editing keys work on bytes, as everywhere else in the
// system: a Chinese character is two bytes and two 8-pixel cells, Left and
// Right move by one byte, Backspace and Del remove one byte.
#pragma once

#include <cstdint>
#include <string>

#include "views/event.h"
#include "views/rect.h"
#include "views/view.h"

namespace veltrane::controls {

class ListViewer;

namespace line {
constexpr uint16_t kDropDown = 0x02;  // drop-down arrow with a linked list
constexpr uint16_t kSpin = 0x10;      // up and down arrows
constexpr uint16_t kSunken = 0x20;    // sunken frame around the field
}  // namespace line

class InputLine : public views::View {
 public:
  static constexpr int kCellWidth = 8;
  static constexpr int kHeight = 15;
  static constexpr size_t kMaxText = 255;

  // `data` is the caller's variable; it is read here and written only by
  // Enter (lines without spin arrows) and by SaveData. `cells` is the width
  // in 8-pixel cells, arrows included.
  InputLine(int x, int y, std::string& data, int cells, uint16_t lineFlags);
  InputLine(const InputLine&) = delete;
  InputLine& operator=(const InputLine&) = delete;

  void HandleEvent(views::Event& e) override;
  void Draw() override;
  void ToggleFocus() override;
  void MoveTo(int x, int y) override;
  // Stores the text into the bound variable, or shows the range error and
  // keeps the old value; `stored` tells which.
  void SaveData() override;
  // With a range set, a text whose number lies outside it is ignored; so
  // spinning and list choices stop at the range ends.
  virtual void SetData(const std::string& s);

  void SetRange(const std::string& name, int32_t min, int32_t max);
  // The caller inserts the list into the same dialog after the line.
  void LinkList(ListViewer* l);

  uint16_t lineFlags = 0;
  views::Rect arrowRect;  // the drop-down arrow, or the up arrow
  views::Rect downRect;   // the down arrow
  std::string text;
  std::string* data = nullptr;
  uint8_t textColour = 10;
  uint8_t backColour = 0;
  uint8_t selTextColour = 0;
  uint8_t selBackColour = 15;
  uint8_t cursorColour = 4;
  uint8_t hasFocus = 0;
  uint8_t selectAll = 1;
  uint8_t rangeOn = 0;
  uint8_t stored = 0;
  uint8_t visibleChars = 0;
  uint8_t cursor = 0;
  std::string fieldName;
  int32_t minValue = 0;
  int32_t maxValue = 0;
  ListViewer* list = nullptr;
  // The first byte shown. It stays 0 unless a text longer than the field
  // came in through SetData; the field then shows the part around the
  // cursor, never starting on the second byte of a character.
  uint8_t firstShown = 0;

 protected:
  // For lines bound to a buffer of their own: `data` is set by the caller
  // once the buffer exists.
  InputLine(int x, int y, std::string* data, const std::string& initial, int cells,
            uint16_t lineFlags);

 private:
  bool HasArrows() const { return (lineFlags & (line::kDropDown | line::kSpin)) != 0; }
  void DrawArrows();
  // The field's cells: background, text (highlighted while all is
  // selected and focused) and the cursor. Callers hide the mouse.
  void DrawField();
  void Repaint();  // DrawField with the mouse hidden
  void Spin(int step);
  void OpenList(views::Event& e);
  // True when the key was one the line takes (and so consumes).
  bool HandleKey(views::Event& e);
  void InsertBytes(const std::string& bytes);
  void ScrollToCursor();
};

}  // namespace veltrane::controls
