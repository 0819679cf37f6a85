// The dialog that sets a list of named colour attributes (foreground in the
// low nibble, background in the high nibble): the list of names, a
// foreground and a background palette and a sample text painted in the
// chosen pair. Each attribute carries a mask saying which of its halves may
// be set; a palette whose half may not is hidden while that name is chosen.
// The attributes are edited in the dialog's own copies and written back to
// the caller's bytes only when it ends with OK (or Yes).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "views/event.h"
#include "views/window.h"

namespace veltrane::controls {

class ColourPalette;
class Label;
class ListViewer;

namespace colour_mask {
constexpr uint8_t kForeground = 1;
constexpr uint8_t kBackground = 2;
constexpr uint8_t kBoth = 3;
}  // namespace colour_mask

class ColourDialog : public views::Window {
 public:
  static constexpr int kMaxColours = 40;
  static constexpr uint8_t kSampleColour = 0xF0;  // black on white

  // Not yet inserted anywhere; the list has the focus and the dialog is
  // centred. At most min(capacity, 40) names are taken.
  ColourDialog(const std::string& title, int capacity);

  void HandleEvent(views::Event& e) override;
  void SaveData() override;

  // Appends a name bound to the caller's byte; `mask` is a colour_mask
  // value. Ignored once the list is full.
  void AddColour(const std::string& name, uint8_t& attribute, uint8_t mask);
  // Makes item n (1-based) the one the palettes edit, showing or hiding
  // each palette after the item's mask.
  void ChooseItem(int n);

  ListViewer* list = nullptr;
  Label* sample = nullptr;
  ColourPalette* foreground = nullptr;
  ColourPalette* background = nullptr;
  std::array<uint8_t, kMaxColours + 1> work{};      // 1-based
  std::array<uint8_t*, kMaxColours + 1> targets{};  // 1-based
  std::array<uint8_t, kMaxColours + 1> masks{};     // 1-based
  int16_t currentItem = 1;
  int16_t count = 0;
  int16_t capacity = 0;

 private:
  void ApplyMask(ColourPalette& p, bool allowed, bool draw);
};

}  // namespace veltrane::controls
