// The push button that ends most dialogs: a raised grey face with a black
// outline and a centred label (hot part in red), a sunken look while it is
// held, and a double red frame while it has the focus. It answers a left
// click, its hot key and Enter by sending its command.
#pragma once

#include <cstdint>
#include <string>

#include "views/view.h"

namespace veltrane::controls {

class Button : public views::View {
 public:
  static constexpr size_t kMaxLabel = 30;
  static constexpr int kHotColour = 4;

  // hotKey is a BIOS key code (0 = none: only the mouse and Enter press it).
  Button(int x1, int y1, int x2, int y2, const std::string& label, uint16_t hotKey,
         uint16_t command);

  void HandleEvent(views::Event& e) override;
  void Draw() override;  // the raised look
  void ToggleFocus() override;
  void MoveTo(int x, int y) override;

  void DrawSunken();
  // Shows the button held down and follows the pointer (mouse mode) until the
  // release, or flashes it for one fetched event (key mode). Events are
  // fetched into `e`, the record the button was handed. True when the last
  // fetched event's point lies on the button.
  bool PressLoop(bool mouseMode, views::Event& e);

  views::Rect rect;
  std::string label;
  int16_t textColour = 0;
  uint16_t hotKey = 0;
  uint16_t command = 0;

 private:
  void DrawFace(bool sunken);
  void Press(views::Event& e);
};

}  // namespace veltrane::controls
