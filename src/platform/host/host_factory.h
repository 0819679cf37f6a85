// The one place that picks how the machine reaches a person.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

namespace veltrane::platform::host {

struct HostOptions {
  bool headless = false;
  std::string script;  // headless: the script file; empty runs no steps
  int scale = 0;       // window: 0 is the largest whole scale that fits the desktop
  bool fullscreen = false;
  bool smooth = false;  // window: scale to the best fit, not by whole pixels
};

// Headless: the script is read and checked first; a bad one is reported as
// "file:line: message" on stderr and ends the run with exit code 2
// (platform::ProgramExit). Window: std::runtime_error when no display opens.
std::unique_ptr<Host> MakeHost(const HostOptions& options);

}  // namespace veltrane::platform::host
