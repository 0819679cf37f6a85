// A 1 MB file through a pseudo-terminal pair, both ways, with the real
// program run headless, beside Debian's lrzsz (sz to rz, ZMODEM) over the
// same kind of pair. The program's figures run from the first byte on the
// line to the last (a send) or to the file complete on disk (a receive);
// lrzsz's from the start of sz to the file complete on disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "comm/transfer_header.h"
#include "pty_pair.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 1 << 20;

fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::vector<uint8_t> FileBytes() {
  std::vector<uint8_t> data(kFileBytes);
  std::mt19937 rng(7);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  return data;
}

struct Scratch {
  fs::path dir;
  Scratch() {
    char tmpl[] = "/tmp/veltrane-bench-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& data) const {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
  }
};

// Starts a program in `cwd`, its standard input and output on `fd` (or
// /dev/null when fd < 0).
pid_t Spawn(const std::vector<std::string>& args, const fs::path& cwd, int fd) {
  posix_spawn_file_actions_t a;
  posix_spawn_file_actions_init(&a);
  if (fd >= 0) {
    posix_spawn_file_actions_adddup2(&a, fd, 0);
    posix_spawn_file_actions_adddup2(&a, fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&a, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&a, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&a, cwd.c_str());
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& s : copy) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawnp(&pid, argv[0], &a, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&a);
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The program with a script in its directory and COM3 on the pty.
pid_t StartVeltrane(const Scratch& s, const std::string& script, const PtyPair& pty) {
  s.Write("s.vsc", script);
  std::error_code ec;
  fs::create_symlink(BuildDir() / "hzk16", s.dir / "hzk16", ec);
  return Spawn({(BuildDir() / "veltrane").string(), "--headless", "--home", s.dir.string(),
                "--script", "s.vsc", "--com3", pty.name},
               s.dir, -1);
}

void BM_VeltraneSend1MB(benchmark::State& state) {
  const std::vector<uint8_t> data = FileBytes();
  for (auto _ : state) {
    Scratch s;
    s.Write("BIG.BIN", data);
    PtyPair pty;
    const pid_t pid =
        StartVeltrane(s, "key Alt+T Down Enter\ntype \"BIG.BIN\\n\"\nwait 8000000\n", pty);
    const size_t expected = 1 + 13 + 7 + kFileBytes;
    std::vector<uint8_t> buf(65536);
    size_t got = 0;
    Clock::time_point first{};
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (got < expected && Clock::now() < deadline) {
      pollfd p{pty.master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = read(pty.master, buf.data(), buf.size());
      if (n <= 0) continue;
      if (got == 0) first = Clock::now();
      got += static_cast<size_t>(n);
    }
    const auto elapsed = std::chrono::duration<double>(Clock::now() - first).count();
    Stop(pid);
    if (got < expected) state.SkipWithError("the send did not complete");
    state.SetIterationTime(elapsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_VeltraneReceive1MB(benchmark::State& state) {
  const std::vector<uint8_t> data = FileBytes();
  veltrane::comm::FileHeader h;
  h.size = static_cast<uint32_t>(data.size());
  h.name = "BIG.BIN";
  std::vector<uint8_t> line{veltrane::comm::kSyncByte};
  const auto header = veltrane::comm::EncodeHeader(h);
  line.insert(line.end(), header.begin(), header.end());
  line.insert(line.end(), data.begin(), data.end());
  for (auto _ : state) {
    Scratch s;
    PtyPair pty;
    const pid_t pid = StartVeltrane(s, "key Alt+T Down Down Down Enter\nwait 8000000\n", pty);
    // The window is up once the program holds the port's lock.
    while (true) {
      const int fd = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
      const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
      if (fd >= 0) close(fd);
      if (held) break;
      usleep(1000);
    }
    const auto start = Clock::now();
    size_t done = 0;
    const fs::path out = s.dir / "BIG.BIN";
    const auto deadline = start + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      if (done < line.size()) {
        pollfd p{pty.master, POLLOUT, 0};
        if (poll(&p, 1, 1) > 0) {
          const ssize_t n = write(pty.master, line.data() + done, line.size() - done);
          if (n > 0) done += static_cast<size_t>(n);
        }
      } else if (fs::exists(out)) {
        break;
      }
    }
    const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Stop(pid);
    if (!fs::exists(out) || fs::file_size(out) != kFileBytes)
      state.SkipWithError("the receive did not complete");
    state.SetIterationTime(elapsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

// One ZMODEM transfer, sz started first as a person starts it and rz
// answering its request. The time runs until sz has ended and the file is
// complete on disk: on a pseudo-terminal sz's last "OO" is now and then
// flushed away as it restores its terminal, and rz then waits three
// ten-second retries for it after the file is already written.
// Argument 0: sz on the slave and rz on the master; 1: the other way round.
void BM_LrzszSzToRz1MB(benchmark::State& state) {
  const std::vector<uint8_t> data = FileBytes();
  const bool szOnMaster = state.range(0) == 1;
  for (auto _ : state) {
    Scratch from, to;
    from.Write("BIG.BIN", data);
    PtyPair pty;
    const fs::path out = to.dir / "BIG.BIN";
    const auto start = Clock::now();
    const pid_t sz = Spawn({"sz", "-q", "BIG.BIN"}, from.dir, szOnMaster ? pty.master : pty.slave);
    const pid_t rz = Spawn({"rz", "-q", "-y"}, to.dir, szOnMaster ? pty.slave : pty.master);
    waitpid(sz, nullptr, 0);
    std::error_code ec;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (fs::file_size(out, ec) != kFileBytes && Clock::now() < deadline) usleep(100);
    const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Stop(rz);
    if (fs::file_size(out, ec) != kFileBytes) state.SkipWithError("lrzsz did not complete");
    state.SetIterationTime(elapsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

BENCHMARK(BM_VeltraneSend1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VeltraneReceive1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LrzszSzToRz1MB)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
