/*
 * Opens a window host from the display settings, or, when headless, parses the optional script
 * before constructing the host that takes it, so a bad script stops the run with no host made.
 */
#include "platform/host/host_factory.h"

#include <iostream>

#include "platform/host/headless_host.h"
#include "platform/host/script.h"
#include "platform/host/window_module.h"
#include "platform/program_exit.h"

namespace veltrane::platform::host {

std::unique_ptr<Host> MakeHost(const HostOptions& options) {
  if (!options.headless)
    return OpenWindowHost(DisplayOptions{options.scale, options.fullscreen, options.smooth});
  Script script;
  if (!options.script.empty()) {
    try {
      script = LoadScript(options.script);
    } catch (const ScriptError& e) {
      std::cerr << "veltrane: " << e.what() << "\n";
      throw ProgramExit(2, e.what());
    }
  }
  return std::make_unique<HeadlessHost>(script);
}

}  // namespace veltrane::platform::host
