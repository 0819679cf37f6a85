#include "platform/shell_startup.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace veltrane::platform {

namespace {

// The function itself, the same in every shell that takes it.
constexpr const char* kExitFunction = "EXIT() { exit \"$@\"; }\n";

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Puts the variable kept in `keptAs` back under `name` (unset when it was
// unset), and forgets the copy.
std::string RestoreVariable(const std::string& name, const std::string& keptAs) {
  return "if [ -n \"${" + keptAs + "+set}\" ]; then " + name + "=$" + keptAs + "; export " + name +
         "; else unset " + name + "; fi\nunset " + keptAs + "\n";
}

}  // namespace

ShellStartup::ShellStartup(const std::string& interpreter) {
  const std::string_view base = BaseName(interpreter);
  if (base == "bash") {
    env_.push_back(std::string("BASH_FUNC_EXIT%%=() ") + "{ exit \"$@\"; }");
  } else if (base == "sh" || base == "dash" || base == "ash" || base == "ksh" || base == "mksh") {
    const std::string text = RestoreVariable("ENV", "VELTRANE_OLD_ENV") +
                             "if [ -n \"${ENV-}\" ] && [ -r \"$ENV\" ]; then . \"$ENV\"; fi\n" +
                             kExitFunction;
    if (!MakeDir() || !WriteFile("env.sh", text)) return;
    KeepOld("ENV", "VELTRANE_OLD_ENV");
    env_.push_back("ENV=" + dir_ + "/env.sh");
  } else if (base == "zsh") {
    const std::string text =
        RestoreVariable("ZDOTDIR", "VELTRANE_OLD_ZDOTDIR") +
        "if [ -r \"${ZDOTDIR:-$HOME}/.zshenv\" ]; then . \"${ZDOTDIR:-$HOME}/.zshenv\"; fi\n" +
        kExitFunction;
    if (!MakeDir() || !WriteFile(".zshenv", text)) return;
    KeepOld("ZDOTDIR", "VELTRANE_OLD_ZDOTDIR");
    env_.push_back("ZDOTDIR=" + dir_);
  }
}

ShellStartup::~ShellStartup() {
  for (const std::string& f : files_) ::unlink(f.c_str());
  if (!dir_.empty()) ::rmdir(dir_.c_str());
}

bool ShellStartup::MakeDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrane-shell-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  dir_ = pattern;
  return true;
}

bool ShellStartup::WriteFile(const std::string& name, const std::string& text) {
  const std::string path = dir_ + "/" + name;
  std::ofstream out(path, std::ios::binary);
  files_.push_back(path);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

void ShellStartup::KeepOld(const char* name, const char* keptAs) {
  const char* old = std::getenv(name);
  env_.push_back(old ? std::string(keptAs) + "=" + old : std::string(keptAs));
}

}  // namespace veltrane::platform
