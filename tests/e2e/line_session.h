// A run of the real program, headless, with its COM3 on a given device (the
// far end of a pseudo-terminal pair, or "sim"), and the bytes on the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/session.h"

namespace veltrane::e2e {

using Bytes = std::vector<uint8_t>;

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
