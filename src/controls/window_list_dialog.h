// The dialog that lists the desktop's windows by title and lets the user
// pick one. It leaves the chosen entry's number (1-based, counting the
// desktop's windows from first to last, system members left out) in the
// low word of the ending event's infoPtr, read with ListViewer::ChosenItem.
#pragma once

#include <string>

#include "controls/list_viewer.h"
#include "views/event.h"
#include "views/group.h"
#include "views/window.h"

namespace veltrane::controls {

class WindowListDialog : public views::Window {
 public:
  static constexpr int kWidth = 350;
  static constexpr int kHeight = 240;

  // Room for `entries` titles; the list has the focus and the dialog is
  // centred on the screen, not yet inserted anywhere.
  explicit WindowListDialog(int entries);

  // OK, "Insert" and "Delete" (10, 18, 19) carry the selected entry's
  // number in infoPtr, or 0 when the list is empty.
  void HandleEvent(views::Event& e) override;

  void AddEntry(const std::string& title) { list->AddItem(title); }
  void FocusEntry(int n) { list->FocusItem(n); }
  // Adds the title of every window of `desktop` in its order, system
  // members left out, and focuses the current window's entry.
  void FillFrom(const views::Group& desktop);

  ListViewer* list = nullptr;  // a member of the dialog's group
};

// The title a desktop member shows in the window list.
std::string WindowTitle(views::View& v);

}  // namespace veltrane::controls
