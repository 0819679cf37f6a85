// A run of the real program, headless, with its COM3 on a given device (the
// far end of a pseudo-terminal pair, or "sim"), and the keys that open its
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/session.h"

namespace veltrane::e2e {

using Bytes = std::vector<uint8_t>;

// Tools > Terminal, and the time it takes to open.
inline const std::string kOpenTerminal = "key Alt+T Down Down Down Down Enter\nwait 20\n";

inline std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

struct LineSession : Session {
  LineSession() : Session(Home::kFontOnly) {}
  // With COM3 on `com3` and the "NAME=VALUE" entries of `env`.
  void Run(const std::string& script, const std::string& com3,
           const std::vector<std::string>& env = {}) {
    Session::Run(script, {"--com3", com3}, env);
  }
};

}  // namespace veltrane::e2e
