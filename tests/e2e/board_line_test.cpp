// The serial line of the real program against boards played over a
// pseudo-terminal: a raw send of every byte value, a paced text send as
// the board's clock sees it, the wait for echoes from a slow board and
// from one that never echoes, the bootstrap load into a board that acts
// as the 68HC11's own loader (and one that corrupts a byte), and a device
// that goes away and comes back while the terminal stays open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/bootstrap_window.h"
#include "e2e/line_session.h"
#include "e2e/menu_keys.h"
#include "e2e/pty_board.h"
#include "platform/tty_serial_line.h"

namespace veltrane::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// From the Tools menu's first entry, Up wraps round to its last.
const std::string kBootstrapLoad = "key Alt+T Up Enter\nwait 10\n";

// With settings of its own (XDG_CONFIG_HOME on `config`).
struct BoardSession : LineSession {
  ScratchDir config;

  BoardSession() { fs::create_directories(config / "veltrane"); }
  void Settings(const std::string& serial) {
    config.Write("veltrane/settings.ini", "[serial]\n" + serial);
  }
  void Run(const std::string& script, const std::string& com3) {
    LineSession::Run(script, com3, {"XDG_CONFIG_HOME=" + config.Path().string()});
  }
};

TEST(BoardLine, RawSendPutsEveryByteValueOnTheLineAsItIs) {
  BoardSession s;
  std::string all;
  for (int round = 0; round < 2; ++round)
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  s.dir.Write("ALL.BIN", all);
  PtyBoard board;
  board.Listen();
  s.Run(kOpenTerminal + "key Ctrl+K Ctrl+R\nwait 10\ntype \"ALL.BIN\\n\"\nwait 300\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Text(board.Finish()), all);
}

TEST(BoardLine, APacedTextSendKeepsItsDelaysOnTheBoardsClock) {
  BoardSession s;
  s.Settings("char_delay_ms = 30\nline_delay_ms = 150\n");
  s.dir.Write("T.TXT", "AB\nCD\n");
  PtyBoard board;
  auto times = std::make_shared<std::vector<Clock::time_point>>();
  board.Listen([times](const Bytes& got) {
    while (times->size() < got.size()) times->push_back(Clock::now());
    return Bytes{};
  });
  s.Run(kOpenTerminal + "key Ctrl+K Ctrl+S\nwait 10\ntype \"T.TXT\\n\"\nwait 1500\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  ASSERT_EQ(Text(board.Finish()), "AB\rCD\r");
  const auto gap = [&](size_t i) {
    return std::chrono::duration_cast<std::chrono::milliseconds>((*times)[i] - (*times)[i - 1])
        .count();
  };
  // Each gap is at least the delay (the board reads at once); the one after
  // a line end is the line delay.
  for (size_t i : {1u, 2u, 4u, 5u}) EXPECT_GE(gap(i), 25) << "byte " << i;
  EXPECT_GE(gap(3), 140);
}

TEST(BoardLine, ASlowlyEchoingMonitorGetsTheWholeS19AndASilentOneOnlyItsFirstCharacter) {
  const std::string s19 = "S1050000AABB95\nS9030000FC\n";
  {
    BoardSession s;
    s.Settings("wait_for_echo = 1\necho_timeout_ms = 1000\nline_delay_ms = 20\n");
    s.dir.Write("P.S19", s19);
    PtyBoard board;
    board.Listen([](const Bytes& got) {
      usleep(10000);  // the monitor writes EEPROM before it echoes
      return Bytes{got.back()};
    });
    s.Run(kOpenTerminal + "key Ctrl+K Ctrl+S\nwait 10\ntype \"P.S19\\n\"\nwait 3000\n",
          board.Device());
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    EXPECT_EQ(Text(board.Finish()), "S1050000AABB95\rS9030000FC\r");
  }
  {
    BoardSession s;
    s.Settings("wait_for_echo = 1\necho_timeout_ms = 100\n");
    s.dir.Write("P.S19", s19);
    PtyBoard board;
    board.Listen();
    s.Run(kOpenTerminal + "key Ctrl+K Ctrl+S\nwait 10\ntype \"P.S19\\n\"\nwait 1000\n",
          board.Device());
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    EXPECT_EQ(Text(board.Finish()), "S");
  }
}

// A board in bootstrap mode: after the $FF it keeps and echoes each byte
// (the byte at `corruptAt` echoed wrong), `ram` what it took.
struct Loader {
  std::shared_ptr<Bytes> ram = std::make_shared<Bytes>();
  std::shared_ptr<uint32_t> baud = std::make_shared<uint32_t>(0);
  PtyBoard::Answer Answer(const PtyBoard& board, long corruptAt = -1) {
    const int slave = board.SlaveFd();
    return [ram = ram, baud = baud, slave, corruptAt, seen = std::make_shared<size_t>(0)](
               const Bytes& got) {
      if (*baud == 0) {
        platform::LineFormat f;
        if (platform::ReadLineFormat(slave, f)) *baud = f.baud;
      }
      Bytes echo;
      for (; *seen < got.size(); ++*seen) {
        if (*seen == 0) continue;  // the $FF is not echoed
        const uint8_t b = got[*seen];
        ram->push_back(b);
        echo.push_back(static_cast<long>(ram->size() - 1) == corruptAt ? b ^ 0x01 : b);
      }
      return echo;
    };
  }
};

TEST(BoardLine, TheBootstrapLoadFillsTheLoadersRamAtTheCrystalsRate) {
  BoardSession s;
  s.Settings("boot_chip = a8\nboot_crystal_khz = 8000\n");
  // $0000: 86 55 B7 10 00 20 FE, $0010: 01 02.
  s.dir.Write("PROG.S19", "S10A00008655B7100020FE35\nS10500100102E7\nS9030000FC\n");
  PtyBoard board;
  Loader loader;
  board.Listen(loader.Answer(board));
  s.Run(kBootstrapLoad + "type \"PROG.S19\\n\"\nwait 10\nkey Enter\nwait 3000\nkey Enter\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const Bytes got = board.Finish();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], 0xFF);
  Bytes image(256, 0);
  const Bytes code = {0x86, 0x55, 0xB7, 0x10, 0x00, 0x20, 0xFE};
  std::copy(code.begin(), code.end(), image.begin());
  image[0x10] = 0x01;
  image[0x11] = 0x02;
  EXPECT_EQ(loader.ram->size(), image.size());
  EXPECT_EQ(*loader.ram, image);
  EXPECT_EQ(*loader.baud, 7812u);
}

TEST(BoardLine, ABootstrapLoadStopsAtAWrongEchoAndAtNone) {
  for (const bool silent : {false, true}) {
    BoardSession s;
    s.Settings("boot_chip = e9\n");
    // 128 bytes of $AB at $0000, four records of 32.
    std::string s19;
    for (unsigned at = 0; at < 128; at += 32) {
      char head[16];
      std::snprintf(head, sizeof head, "S123%04X", at);
      s19 += head;
      unsigned sum = 0x23 + (at >> 8) + (at & 0xFF);
      for (int i = 0; i < 32; ++i, sum += 0xAB) s19 += "AB";
      char tail[8];
      std::snprintf(tail, sizeof tail, "%02X\n", ~sum & 0xFF);
      s19 += tail;
    }
    s.dir.Write("P.S19", s19 + "S9030000FC\n");
    PtyBoard board;
    Loader loader;
    if (silent)
      board.Listen();
    else
      board.Listen(loader.Answer(board, 5));
    s.Run(kBootstrapLoad + "type \"P.S19\\n\"\nwait 10\nkey Enter\nwait 1500\nkey Enter\n", board.Device());
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    const Bytes got = board.Finish();
    // The $FF, then never more than the bytes that may await their echo
    // beyond the last good one.
    ASSERT_FALSE(got.empty()) << silent;
    EXPECT_EQ(got[0], 0xFF);
    EXPECT_LE(got.size(), 1u + (silent ? 0u : 6u) + comm::BootstrapWindow::kWindow) << silent;
    EXPECT_GE(got.size(), 2u) << silent;
  }
}

TEST(BoardLine, ADeviceThatGoesAndComesBackIsTakenUpAgainByTheOpenTerminal) {
  BoardSession s;
  auto first = std::make_unique<PtyBoard>();
  first->Listen();
  const fs::path link = s.dir / "adapter";
  fs::create_symlink(first->Device(), link);
  std::unique_ptr<PtyBoard> second;
  std::atomic<bool> swapped{false};
  // Once the program has typed "a" on the first board, another one is
  // plugged in under the same name and the first is pulled.
  std::thread swapper([&] {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until && Text(first->Received()).find('a') == std::string::npos)
      usleep(2000);
    second = std::make_unique<PtyBoard>();
    second->Listen();
    fs::remove(link);
    fs::create_symlink(second->Device(), link);
    first->HangUp();
    swapped = true;
  });
  s.Run(kOpenTerminal + "type \"a\"\nwait 300\nwait 300\ntype \"b\"\nwait 100\n", link.string());
  swapper.join();
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  ASSERT_TRUE(swapped);
  EXPECT_EQ(Text(first->Finish()), "a");
  EXPECT_EQ(Text(second->Finish()), "b");
}

}  // namespace
}  // namespace veltrane::e2e
