// 1 MB of text from a board through the terminal window, over a real
// pseudo-terminal pair: the time from the first byte written on the master
// until all of it has been taken into the scroll-back (the UART model, the
// driver's ring, the byte rules and the painting of the window all on the
// way), beside `cat` reading the same bytes from the same kind of pair. At
// 115200 baud a board needs 91 s for 1 MB; the terminal must take it far
// faster than that.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "comm/comm_settings.h"
#include "comm/terminal_window.h"
#include "pty_pair.h"
#include "scratch_machine.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kTextBytes = 1 << 20;

// Lines of a memory dump, CR LF ended, as a monitor prints them.
std::string BoardText() {
  std::string text;
  static const char kHex[] = "0123456789ABCDEF";
  for (uint32_t address = 0; text.size() < kTextBytes; address += 16) {
    std::string line = "M ";
    for (int shift = 12; shift >= 0; shift -= 4) line += kHex[(address >> shift) & 15];
    for (int i = 0; i < 16; ++i) {
      const uint8_t b = static_cast<uint8_t>(address * 7 + static_cast<uint32_t>(i) * 13);
      line += ' ';
      line += kHex[b >> 4];
      line += kHex[b & 15];
    }
    text += line + "\r\n";
  }
  text.resize(kTextBytes);
  return text;
}

struct RawPty : PtyPair {
  // Writes everything from a thread of its own.
  std::thread Feed(const std::string& text) const {
    return std::thread([fd = master, &text] {
      size_t done = 0;
      while (done < text.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
      }
    });
  }
};

void BM_TerminalTakes1MBIntoItsScrollBack(benchmark::State& state) {
  const std::string text = BoardText();
  for (auto _ : state) {
    veltrane::bench::ScratchMachine m("terminal");
    RawPty pty;
    m.machine->serial.SetDevice(3, pty.name);
    veltrane::comm::InitCommSettings();
    veltrane::comm::TheCommSettings.ascii.wrapAtWidth = 1;
    auto* w = veltrane::views::Window::Create<veltrane::comm::TerminalWindow>();
    if (!w->lineUp) {
      state.SkipWithError("the pty did not open");
      delete w;
      break;
    }
    w->Draw();
    const auto start = Clock::now();
    std::thread feeder = pty.Feed(text);
    const auto deadline = start + std::chrono::seconds(60);
    // What the App's loop does between events: read the devices, idle.
    while (w->bytesReceived < text.size() && Clock::now() < deadline) {
      m.machine->Poll();
      w->Idle();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    feeder.join();
    if (w->bytesReceived != text.size()) state.SkipWithError("not all of the text arrived");
    delete w;
    state.SetIterationTime(elapsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextBytes));
}

// `cat` on the slave, its output to /dev/null: done once the slave's input
// queue is empty after the last write.
void BM_CatTakes1MBFromThePty(benchmark::State& state) {
  const std::string text = BoardText();
  for (auto _ : state) {
    RawPty pty;
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    posix_spawn_file_actions_adddup2(&a, pty.slave, 0);
    posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
    char cat[] = "cat";
    char* argv[] = {cat, nullptr};
    pid_t pid = -1;
    posix_spawnp(&pid, "cat", &a, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&a);
    const auto start = Clock::now();
    std::thread feeder = pty.Feed(text);
    feeder.join();
    int waiting = 1;
    while (ioctl(pty.slave, FIONREAD, &waiting) == 0 && waiting > 0) usleep(50);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    state.SetIterationTime(elapsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextBytes));
}

}  // namespace

BENCHMARK(BM_TerminalTakes1MBIntoItsScrollBack)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatTakes1MBFromThePty)->UseManualTime()->Unit(benchmark::kMillisecond);
