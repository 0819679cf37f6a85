// The window module's entry point (see window_module.h).
#include "platform/host/sdl_host.h"
#include "platform/host/window_module.h"

extern "C" __attribute__((visibility("default"))) veltrane::platform::Host* veltrane_open_sdl_host(
    const veltrane::platform::host::DisplayOptions& options) {
  return new veltrane::platform::host::SdlHost(options);
}
