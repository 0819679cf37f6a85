#include "support/tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace hc11::test {

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int SpawnAndWait(const std::vector<std::string>& argv, const fs::path& dir,
                 posix_spawn_file_actions_t& actions) {
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ToolResult RunTool(const std::vector<std::string>& argv, const fs::path& dir,
                   const std::string& input) {
  ToolResult r;
  ScratchDir io;
  const fs::path in = io.Write("stdin", input);
  const fs::path out = io.Path() / "stdout";
  const fs::path err = io.Path() / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  r.status = SpawnAndWait(argv, dir, actions);
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadWholeFile(out);
  r.err = ReadWholeFile(err);
  return r;
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          ("hc11-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path ScratchDir::Write(const std::string& name, const std::string& content) const {
  const fs::path p = path_ / name;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

std::string ScratchDir::Read(const std::string& name) const { return ReadWholeFile(path_ / name); }

std::optional<std::vector<uint8_t>> GnuAssemble(const std::string& source, unsigned base,
                                                std::string* log) {
  ScratchDir dir;
  dir.Write("in.s", "\t.text\n\t.globl _start\n_start:\n" + source + "\n");
  // The default script's memory regions do not fit every base: text alone,
  // at the base.
  char script[96];
  std::snprintf(script, sizeof script, "SECTIONS { . = 0x%x; .text : { *(.text) } }\n", base);
  dir.Write("in.x", script);
  const std::vector<std::vector<std::string>> steps = {
      {M68HC11_AS, "-o", "in.o", "in.s"},
      {M68HC11_LD, "-T", "in.x", "-o", "in.elf", "in.o"},
      {M68HC11_OBJCOPY, "-O", "binary", "in.elf", "in.bin"}};
  for (const auto& step : steps) {
    const ToolResult r = RunTool(step, dir.Path());
    if (log) *log += r.out + r.err;
    if (r.status != 0) return std::nullopt;
  }
  const std::string bin = dir.Read("in.bin");
  return std::vector<uint8_t>(bin.begin(), bin.end());
}

std::optional<std::string> As11Assemble(const std::string& source, std::string* log) {
  ScratchDir dir;
  dir.Write("PROG.ASM", source);
  const ToolResult r = RunTool({AS11_BINARY, "PROG.ASM"}, dir.Path());
  if (log) *log += r.out + r.err;
  if (r.status != 0) return std::nullopt;
  return dir.Read("PROG.S19");
}

}  // namespace hc11::test
