// A window whose display goes away: the X server's connection breaks (the
// server or the session ended) or the server refuses a request because the
// window was destroyed from outside (`xdotool windowclose`). Xlib ends the
// process in both cases; the handlers installed here rescue the changed
// texts first and end it themselves (platform::StopNow).
#pragma once

namespace veltrane::platform::host {

// Installs the handlers when SDL runs on X11 (also XWayland); elsewhere
// nothing changes. Called once SDL's video is up, after SDL's own handler.
void CatchDisplayLoss();

}  // namespace veltrane::platform::host
