/*
 * Sends text to standard output at once, or collects it in memory while capturing.
 */
#include "platform/console.h"

#include <cstdio>

namespace veltrane::platform {

void Console::Write(std::string_view text) {
  if (capture_) {
    captured_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace veltrane::platform
