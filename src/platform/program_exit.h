// Ending the program from deep inside a Part ("stops with exit code 1"): an
// exception that main() turns into the exit code, so destructors still run
// and a test can catch it instead of losing its process.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrane::platform {

class ProgramExit : public std::runtime_error {
 public:
  explicit ProgramExit(int code, const std::string& why = "program exit")
      : std::runtime_error(why), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

[[noreturn]] inline void Terminate(int code, const std::string& why = "program exit") {
  throw ProgramExit(code, why);
}

}  // namespace veltrane::platform
