#include "controls/window_list_dialog.h"

#include <cstdint>

#include "controls/button.h"
#include "controls/dialog.h"
#include "controls/label.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::controls {

namespace {
using key::kDel;
using key::kIns;
constexpr int kCols = 30;
constexpr int kRows = 10;
constexpr int kMaxTitle = 80;
constexpr int kButtonX1 = 280;
constexpr int kButtonX2 = 340;

bool CarriesEntry(uint16_t command) {
  return command == cmd::kOk || command == cmd::kListInsert || command == cmd::kListDelete;
}
}  // namespace

WindowListDialog::WindowListDialog(int entries)
    : views::Window(DialogRect(kWidth, kHeight), "Window List", true) {
  options |= views::opt::kAligned;
  Insert(new Label(label::kTransparent, 14, 30, "Windows:", 0));
  list = new ListViewer(16, 50, kCols, kRows, entries, list::kHorizontalBar | list::kVerticalBar);
  Insert(list);
  struct ButtonPlace {
    int y1;
    const char* label;
    uint16_t key;
    uint16_t command;
  };
  static constexpr ButtonPlace kButtons[] = {
      {50, "~O~K", key::kAltO, cmd::kOk},      {80, "Insert", kIns, cmd::kListInsert},
      {110, "Delete", kDel, cmd::kListDelete}, {140, "Cancel", key::kEsc, cmd::kCancel},
      {170, "Help", key::kF1, cmd::kHelp},
  };
  for (const ButtonPlace& b : kButtons)
    Insert(new Button(kButtonX1, b.y1, kButtonX2, b.y1 + 20, b.label, b.key, b.command));
  // From the last button on to the label, then to the list.
  FinishDialog(*this, 2);
}

void WindowListDialog::HandleEvent(views::Event& e) {
  views::Window::HandleEvent(e);
  if (e.what != views::evt::kCommand || !CarriesEntry(e.command)) return;
  e.infoPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(list->Selected()));
}

std::string WindowTitle(views::View& v) {
  if (auto* w = dynamic_cast<views::Window*>(&v)) return w->title;
  std::string s;
  v.GetTitle(s, kMaxTitle);
  return s;
}

void WindowListDialog::FillFrom(const views::Group& desktop) {
  int n = 0;
  int current = 0;
  for (const views::Group::Node* node = desktop.first; node != nullptr; node = node->next) {
    if (node->view->Has(views::opt::kSystem)) continue;
    ++n;
    AddEntry(WindowTitle(*node->view));
    if (node == desktop.current) current = n;
  }
  if (current > 0) FocusEntry(current);
}

}  // namespace veltrane::controls
