// A window whose display goes away: the X server's connection breaks (the
// server or the session ended) or the server refuses a request because the
// window was destroyed from outside (`xdotool windowclose`). Xlib ends the
// process in both cases; the handlers installed here rescue the changed
// texts first and end it themselves (platform::StopNow).
#pragma once

namespace veltrane::platform::host {

// Installs the handlers; called before SDL's video starts, so that SDL's
// own handler passes errors on to them and puts them back when it stops.
// They stay unused when SDL runs on anything but X11 (XWayland included).
void CatchDisplayLoss();
// The window is being closed at the end of the run: a refused request is
// of no consequence any more (SDL's last requests may meet a window that
// is already gone) and is ignored; a broken connection still ends the run.
void DisplayClosing();

}  // namespace veltrane::platform::host
