// The terminal of the real program, run headless over a pseudo-terminal
// pair whose other end the test plays as a board running a monitor: typed
// commands and Send String on the line with the configured line ends, the
// board's answer on the screen, a text file sent line by line, and the line
// given back when the terminal closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "comm/comm_settings.h"
#include "comm/terminal_window.h"
#include "e2e/line_session.h"
#include "e2e/menu_keys.h"
#include "e2e/pty_board.h"
#include "e2e/reference_screen.h"
#include "views/window.h"

namespace veltrane::e2e {
namespace {

const std::string kSendString = "key Alt+T Down Down Enter\nwait 20\n";
// The Tools menu opens on the entry chosen last (Receive String here).
const std::string kSendFileAfterTerminal = "key Alt+T Up Up Up Enter\n";
// Option > Setup Ascii Code: "send lines with line ends" and "local echo" on.
const std::string kLineEndsAndEcho = kOpenAsciiCode + "key Space Down Space Enter\n";
const std::string kAnswer = "\r\n8000 12 34 56 78\r\n> ";

// A monitor: after each CR that it reads it answers with a dump and a prompt.
PtyBoard::Answer Monitor() {
  auto answered = std::make_shared<size_t>(0);
  return [answered](const Bytes& got) {
    const size_t crs = static_cast<size_t>(std::count(got.begin(), got.end(), '\r'));
    Bytes reply;
    for (; *answered < crs; ++*answered) reply.insert(reply.end(), kAnswer.begin(), kAnswer.end());
    return reply;
  };
}

struct TerminalSession : LineSession {
  // A screenshot the run must have made.
  platform::host::RgbImage Shot(const std::string& name) {
    platform::host::RgbImage shot = Session::Shot(name);
    EXPECT_FALSE(shot.rgb.empty()) << name;
    return shot;
  }
};

// Where `shot` differs from a terminal window showing what `received` puts
// on its screen; nullopt when it shows just that.
std::optional<std::string> DiffersFromTerminal(const platform::host::RgbImage& shot,
                                               const std::string& received,
                                               const comm::AsciiSettings& settings) {
  ReferenceScreen ref;
  ref.Machine().serial.SetDevice(3, "/dev/ttyVELTRANE-NONE");
  comm::InitCommSettings();
  comm::TheCommSettings.ascii = settings;
  auto* w = views::Window::Create<comm::TerminalWindow>();
  w->screen = comm::TerminalScreen();
  w->screen.Feed(received, settings);
  w->Draw();
  const views::Rect b = w->bounds;
  auto diff = RegionDiffers(shot, ref.Shot(), b);
  delete w;
  comm::InitCommSettings();
  return diff;
}

TEST(Terminal, TypedCommandGoesOutWithCrAndTheBoardsAnswerShows) {
  TerminalSession s;
  PtyBoard board;
  board.Listen(Monitor());
  s.Run(kOpenTerminal + "type \"MD 8000\\n\"\nwait 300\nscreenshot t.png\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Text(board.Finish()), "MD 8000\r");
  EXPECT_EQ(DiffersFromTerminal(s.Shot("t.png"), kAnswer, {}), std::nullopt);
}

TEST(Terminal, SendStringWithLineEndsAndEchoLeavesTheTerminalOpen) {
  TerminalSession s;
  PtyBoard board;
  board.Listen(Monitor());
  s.Run(kLineEndsAndEcho + kSendString + "type \"G 8000\\n\"\nwait 300\n" +
            "type \"R\\n\"\nwait 300\nscreenshot t.png\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Text(board.Finish()), "G 8000\r\nR\r\n");
  comm::AsciiSettings a;
  a.sendLineEnds = 1;
  a.localEcho = 1;
  EXPECT_EQ(DiffersFromTerminal(s.Shot("t.png"), "G 8000\r\n" + kAnswer + "R\r\n" + kAnswer, a),
            std::nullopt);
}

TEST(Terminal, ReceiveSettingsShapeWhatTheBoardSends) {
  TerminalSession s;
  const std::string line = std::string(100, 'X') + "\r\n" + "\xC1\xC2" + "C\r> ";
  PtyBoard board;
  board.Listen();
  board.SendInBackground(Bytes(line.begin(), line.end()));
  // Setup Ascii Code: the receive group's three boxes on.
  s.Run("key Alt+O Up Enter\nkey Tab Space Down Space Down Space Enter\n" + kOpenTerminal +
            "wait 300\nscreenshot t.png\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  comm::AsciiSettings a;
  a.addLineFeed = 1;
  a.force7Bit = 1;
  a.wrapAtWidth = 1;
  const auto shot = s.Shot("t.png");
  EXPECT_EQ(DiffersFromTerminal(shot, line, a), std::nullopt);
  // Without the settings the screen would be another one.
  EXPECT_NE(DiffersFromTerminal(shot, line, {}), std::nullopt);
}

TEST(Terminal, TextFileGoesOutLineByLine) {
  TerminalSession s;
  s.dir.Write("PROG.S19", "S1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n");
  PtyBoard board;
  board.Listen();
  s.Run(kOpenTerminal + "type \"LOAD T\\n\"\nkey Ctrl+K Ctrl+S\nwait 10\ntype \"PROG.S19\\n\"\n" +
            "wait 300\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Text(board.Finish()),
            "LOAD T\rS1130000285F245F2212226A000424290008237C2A\rS9030000FC\r");
}

TEST(Terminal, SendFileFromTheOpenTerminalPausesItAndItShowsWhatFollows) {
  TerminalSession s;
  s.dir.Write("A.TXT", "abc");
  PtyBoard board;
  // Once the whole file is in, the board says so; the terminal, back on
  // the line, shows it.
  board.Listen([](const Bytes& got) {
    return got.size() == 22 ? Bytes{'O', 'K', '\r', '\n'} : Bytes{};
  });
  s.Run(kOpenTerminal + kSendFileAfterTerminal + "type \"A.TXT\\n\"\nwait 300\n" +
            "screenshot t.png\ntype \"R\"\nwait 100\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const Bytes got = board.Finish();
  ASSERT_EQ(got.size(), 23u);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), (Bytes{0x1F, 0xE0}));
  EXPECT_EQ(Text(Bytes(got.begin() + 19, got.end())), "abcR");
  EXPECT_EQ(DiffersFromTerminal(s.Shot("t.png"), "OK\r\n", {}), std::nullopt);
}

}  // namespace
}  // namespace veltrane::e2e
