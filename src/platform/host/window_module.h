// The SDL window lives in a module of its own (libveltrane_sdl.so beside the
// program), loaded only when a window is wanted: a headless run never links
// SDL and the 50-odd libraries behind it.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host/sdl_display.h"

namespace veltrane::platform::host {

// The module's one entry point, a C name so that it can be looked up.
inline constexpr const char* kWindowModuleEntry = "veltrane_open_sdl_host";
using WindowModuleEntry = Host* (*)(const DisplayOptions& options);

// The module's file name; it is looked for beside the running program.
inline constexpr const char* kWindowModuleName = "libveltrane_sdl.so";

// The host with a window. Throws std::runtime_error ("cannot open a
// window: ...") when the module or SDL cannot be loaded, or no display opens.
std::unique_ptr<Host> OpenWindowHost(const DisplayOptions& options);

// One line for the person who started Veltrane where no window can open.
[[noreturn]] void NoWindow(const std::string& why);

}  // namespace veltrane::platform::host
