// How every dialog of the system is built, run and ended, in one place so
// that each dialog only says what is its own: a window over (0, 0, w, h)
// with the save-under flag, controls inserted in Tab order at coordinates
// relative to (0, 0), the first control made current, centred on the
// screen, then run on the desktop (ExecView/ExecDialog) or, like the
// message boxes, owned by the calling view for the length of its Execute.
#pragma once

#include <cstdint>

#include "views/event.h"
#include "views/group.h"
#include "views/keys.h"
#include "views/rect.h"
#include "views/window.h"

namespace veltrane::controls {

// The key codes, reachable as controls::key as well.
namespace key = ::veltrane::key;

// The BIOS key codes of the dialogs' standard buttons.

// The bounds a dialog of this size is built over.
constexpr views::Rect DialogRect(int width, int height) {
  return views::Rect{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

// Moves the current member on `skips` times (from the last inserted control
// one step wraps to the first; dialogs that open with a label pass 2), then
// centres the dialog on the screen.
void FinishDialog(views::Window& w, int skips = 1);

// The group a dialog run for `caller` fetches its events through: the
// caller itself when it is a group, the group of a window, else the group
// the caller belongs to (null for a caller that hangs nowhere, which then
// reads the devices directly).
views::Group* OwnerFor(views::View* caller);

// Runs a dialog without inserting it anywhere: its owner becomes the
// caller's group, it is drawn, its modal loop runs on `e` (the main loop's
// shared record), it is disposed (which puts back the screen beneath it)
// and the ending command, still in `e`, is returned (`infoPtr` is cleared:
// it named a control of the disposed dialog). Takes ownership.
uint16_t RunOwned(views::View* caller, views::Window* dialog, views::Event& e);

}  // namespace veltrane::controls
