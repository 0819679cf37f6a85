// What makes an interactive host shell end on "EXIT" as it does on "exit",
// as the DOS shell's "Type EXIT to return..." tells the user: a shell
// function EXIT, defined after the user's own start-up files have run,
// without touching those files.
//
// bash imports it from the environment (BASH_FUNC_EXIT%%); sh, dash, ash,
// ksh and mksh read it from a file named by ENV, which first reads the
// user's own ENV file and then gives ENV back its old value; zsh reads it
// from a .zshenv in a ZDOTDIR of ours, which gives ZDOTDIR back first so
// that the user's .zshenv and .zshrc run as always. Any other shell runs
// as it is, and "exit" ends it.
#pragma once

#include <string>
#include <vector>

namespace veltrane::platform {

class ShellStartup {
 public:
  // Prepares what the shell at `interpreter` (a host path) needs; the
  // files it writes are removed again with the object.
  explicit ShellStartup(const std::string& interpreter);
  ~ShellStartup();
  ShellStartup(const ShellStartup&) = delete;
  ShellStartup& operator=(const ShellStartup&) = delete;

  // "NAME=VALUE" entries the shell gets on top of Veltrane's environment;
  // a bare "NAME" is taken out of it.
  const std::vector<std::string>& Environment() const { return env_; }

 private:
  // A private directory for the start-up file; false when none can be made.
  bool MakeDir();
  bool WriteFile(const std::string& name, const std::string& text);
  // The variable's value as it is now, under `keptAs` (taken out when the
  // variable is unset, so "unset" stays apart from "empty").
  void KeepOld(const char* name, const char* keptAs);

  std::string dir_;
  std::vector<std::string> files_;
  std::vector<std::string> env_;
};

}  // namespace veltrane::platform
