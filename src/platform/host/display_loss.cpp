#include "platform/host/display_loss.h"

#include <X11/Xlib.h>

#include "platform/stop_request.h"

namespace veltrane::platform::host {

namespace {

bool closing = false;

// Xlib ends the process when this returns: the connection is gone.
int OnIoError(Display* /*display*/) { StopNow(StopCause::kDisplayLost); }

// Once a request was refused during the run, every further one on the
// window fails too: the run ends here.
int OnError(Display* /*display*/, XErrorEvent* /*error*/) {
  if (!closing) StopNow(StopCause::kDisplayLost);
  return 0;
}

}  // namespace

void CatchDisplayLoss() {
  closing = false;
  XSetIOErrorHandler(OnIoError);
  XSetErrorHandler(OnError);
}

void DisplayClosing() { closing = true; }

}  // namespace veltrane::platform::host
