#include "platform/printer_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/child_spawn.h"

extern char** environ;

namespace veltrane::platform {

namespace {

constexpr char kPipeMark = '|';

std::string HostPathFrom(const std::string& baseDir, const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative() && !baseDir.empty()) p = std::filesystem::path(baseDir) / p;
  return p.string();
}

// A write into a pipe whose reader has gone raises SIGPIPE, which would end
// Veltrane. While the printer writes, the signal is held back; one that
// came is taken off again, so the write only answers EPIPE.
class HoldBrokenPipe {
 public:
  HoldBrokenPipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~HoldBrokenPipe() {
    if (!wasPending_) {
      const struct timespec now {};
      while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  HoldBrokenPipe(const HoldBrokenPipe&) = delete;
  HoldBrokenPipe& operator=(const HoldBrokenPipe&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t saved_{};
  bool wasPending_ = false;
};

}  // namespace

PrinterDevice::PrinterDevice(const std::string& setting, const std::string& baseDir)
    : baseDir_(baseDir) {
  if (setting.empty()) return;
  if (setting[0] == kPipeMark) {
    kind_ = Kind::kPipe;
    command_ = SplitCommandLine(setting.substr(1));
  } else {
    kind_ = Kind::kFile;
    file_ = HostPathFrom(baseDir, setting);
  }
}

PrinterDevice::~PrinterDevice() {
  if (opens_ > 0) EndJob();
}

void PrinterDevice::Open() {
  if (opens_++ == 0) StartJob();
}

uint8_t PrinterDevice::Close() {
  if (opens_ == 0) return device_error::kNone;
  if (--opens_ > 0) return device_error::kNone;
  return EndJob();
}

void PrinterDevice::StartJob() {
  failed_ = false;
  reported_ = false;
  if (kind_ == Kind::kFile) {
    do {
      fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
  } else if (kind_ == Kind::kPipe) {
    StartCommand();
  }
  failed_ = fd_ < 0;
}

void PrinterDevice::StartCommand() {
  if (command_.words.empty()) return;
  int outFd = -1;
  if (command_.redirect != Redirect::kNone) {
    if (command_.output.empty()) return;
    const int mode = command_.redirect == Redirect::kAppend ? O_APPEND : O_TRUNC;
    outFd = ::open(HostPathFrom(baseDir_, command_.output).c_str(),
                   O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0666);
    if (outFd < 0) return;
  }
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    if (outFd >= 0) ::close(outFd);
    return;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!baseDir_.empty()) posix_spawn_file_actions_addchdir_np(&actions, baseDir_.c_str());
  posix_spawnattr_t attr;
  InitChildAttributes(attr, SIGPIPE);

  std::vector<char*> argv;
  for (const std::string& w : command_.words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  // What Veltrane wrote so far comes before what the command writes.
  FlushOwnOutput();
  pid_t pid = -1;
  const int e = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (outFd >= 0) ::close(outFd);
  if (e != 0) {
    ::close(ends[1]);
    return;
  }
  child_ = pid;
  fd_ = ends[1];
}

uint8_t PrinterDevice::EndJob() {
  bool ok = !failed_;
  if (fd_ >= 0 && ::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (child_ > 0) {
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    child_ = -1;
  }
  // A failure a write already answered is not reported a second time.
  const bool report = !ok && !reported_;
  failed_ = false;
  reported_ = false;
  return report ? device_error::kGeneralFailure : device_error::kNone;
}

uint8_t PrinterDevice::Write(const uint8_t* data, uint32_t count, uint32_t& written) {
  written = 0;
  if (failed_ || fd_ < 0) {
    reported_ = true;
    return device_error::kGeneralFailure;
  }
  HoldBrokenPipe hold;
  while (written < count) {
    const ssize_t n = ::write(fd_, data + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk may get room again, so only a broken pipe ends the job.
      if (kind_ == Kind::kPipe) failed_ = true;
      reported_ = true;
      return device_error::kGeneralFailure;
    }
    written += static_cast<uint32_t>(n);
  }
  return device_error::kNone;
}

}  // namespace veltrane::platform
