#include "controls/dialog.h"

namespace veltrane::controls {

void FinishDialog(views::Window& w, int skips) {
  for (int i = 0; i < skips; ++i) w.group->NextMember();
  w.Centre();
}

views::Group* OwnerFor(views::View* caller) {
  if (caller == nullptr) return nullptr;
  if (auto* g = dynamic_cast<views::Group*>(caller)) return g;
  if (auto* w = dynamic_cast<views::Window*>(caller)) return w->group;
  return caller->owner;
}

uint16_t RunOwned(views::View* caller, views::Window* dialog, views::Event& e) {
  dialog->owner = OwnerFor(caller);
  dialog->Draw();
  dialog->Execute(e);
  delete dialog;
  // The record may name one of the dialog's controls, which are gone now;
  // a caller's modal loop would otherwise follow that name to move focus.
  e.infoPtr = nullptr;
  return e.command;
}

}  // namespace veltrane::controls
