// The text console: what the program writes before graphics start and after
// they end. Goes to standard output; a test can capture it instead.
#pragma once

#include <string>
#include <string_view>

namespace veltrane::platform {

class Console {
 public:
  void Write(std::string_view text);
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }
  void Capture(bool on) { capture_ = on; }
  const std::string& Captured() const { return captured_; }

 private:
  bool capture_ = false;
  std::string captured_;
};

}  // namespace veltrane::platform
