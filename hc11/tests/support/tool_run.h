// Test support: running a program with its output caught, and scratch
// directories.
#pragma once

#include <spawn.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hc11::test {

struct ToolResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};
// Starts `argv` (no shell) in `dir` with the descriptors `actions` gives it
// and waits for it: its exit status, 128 + the signal that ended it, or -1
// when it could not be started.
int SpawnAndWait(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                 posix_spawn_file_actions_t& actions);

// Runs `argv` (no shell) in `dir`, with `input` on its standard input.
ToolResult RunTool(const std::vector<std::string>& argv, const std::filesystem::path& dir = {},
                   const std::string& input = {});

// The whole file at `p`; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& p);

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // `name` may hold directories: they are made.
  std::filesystem::path Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// GNU-syntax source assembled by m68hc11-as and linked at `base`: the
// binary image from `base`, or nothing (the tools' messages in `log`).
std::optional<std::vector<uint8_t>> GnuAssemble(const std::string& source, unsigned base,
                                                std::string* log);

// Motorola-syntax source assembled by the project's AS11: the S19 text, or
// nothing (its messages in `log`).
std::optional<std::string> As11Assemble(const std::string& source, std::string* log);

}  // namespace hc11::test
