#include "platform/host/display_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstring>

#include "platform/stop_request.h"

namespace veltrane::platform::host {

namespace {

// Neither may go back into Xlib: after the first the connection is gone,
// and after the second every further request on the window fails too.
int OnIoError(Display* /*display*/) { StopNow(StopCause::kDisplayLost); }

int OnError(Display* /*display*/, XErrorEvent* /*error*/) { StopNow(StopCause::kDisplayLost); }

}  // namespace

void CatchDisplayLoss() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  XSetIOErrorHandler(OnIoError);
  XSetErrorHandler(OnError);
}

}  // namespace veltrane::platform::host
