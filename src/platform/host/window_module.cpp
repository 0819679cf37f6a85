#include "platform/host/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace veltrane::platform::host {

namespace {

// The directory of the running program, with its closing slash; empty when
// it cannot be told.
std::string ProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace

void NoWindow(const std::string& why) {
  throw std::runtime_error("cannot open a window: " + why +
                           "; use --headless --script FILE to run without one");
}

std::unique_ptr<Host> OpenWindowHost(const DisplayOptions& options) {
  const std::string dir = ProgramDirectory();
  if (dir.empty()) NoWindow("the program's own directory is unknown");
  // Loaded once and kept: the host's code must stay while it lives, and
  // SDL is not made to be unloaded.
  void* module = dlopen((dir + kWindowModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) NoWindow(dlerror());
  auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(module, kWindowModuleEntry));
  if (entry == nullptr) NoWindow(std::string(kWindowModuleName) + " has no window in it");
  return std::unique_ptr<Host>(entry(options));
}

}  // namespace veltrane::platform::host
