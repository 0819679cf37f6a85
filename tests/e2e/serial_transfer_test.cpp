// Send File and Receive File of the real program, run headless over a
// pseudo-terminal pair whose other end the test plays as the target board:
// the bytes on the line, files on disk with their sizes and time stamps,
// handshake mode, "中止" in the middle of a file, hostile headers and names
// DOS could not give a file, a read-only file of the received name, a board
// that stops reading or goes away, and a port whose device is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comm/comm_settings.h"
#include "comm/receive_window.h"
#include "comm/transfer_header.h"
#include "controls/label.h"
#include "controls/progress_window.h"
#include "e2e/line_session.h"
#include "e2e/menu_keys.h"
#include "e2e/pty_board.h"
#include "e2e/reference_screen.h"
#include "platform/dos_datetime.h"
#include "platform/gb2312_codec.h"
#include "platform/tty_serial_line.h"
#include "support/whole_file.h"
#include "views/window.h"

namespace veltrane::e2e {
namespace {

namespace fs = std::filesystem;
using test_support::Slurp;

const std::string kOpenSend = "key Alt+T Down Enter\n";
const std::string kOpenReceive = "key Alt+T Down Down Down Enter\n";
const std::string kHandshakeOn = kOpenCommProtocol + "key Space Enter\n";

// A moment with even seconds, so the DOS time stamp holds it exactly.
constexpr std::time_t kStamp = 1709634030;  // 2024-03-05, in local time as DOS keeps it

uint32_t DosStamp(std::time_t t) {
  const platform::DosDateTime d = platform::PackDosDateTime(t);
  return d.time | (static_cast<uint32_t>(d.date) << 16);
}

// What the board puts on the line for one file.
Bytes FileOnWire(const std::string& name, const std::string& data, uint32_t stamp,
                 uint16_t attributes = 0x20) {
  comm::FileHeader h;
  h.attributes = attributes;
  h.size = static_cast<uint32_t>(data.size());
  h.fileTime = stamp;
  h.name = name;
  Bytes out{comm::kSyncByte};
  const Bytes header = comm::EncodeHeader(h);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

struct SerialSession : LineSession {
  // With COM3 on `com3`, in `cwd` when one is given.
  void Run(const std::string& script, const std::string& com3, const fs::path& cwd = {}) {
    workDir = cwd.empty() ? dir.Path() : cwd;
    LineSession::Run(script, com3);
  }
};

void SetMtime(const fs::path& p, std::time_t t) {
  const fs::file_time_type ft =
      fs::file_time_type::clock::now() +
      std::chrono::duration_cast<fs::file_time_type::duration>(
          std::chrono::system_clock::from_time_t(t) - std::chrono::system_clock::now());
  fs::last_write_time(p, ft);
}

std::time_t Mtime(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mtime;
}

TEST(SerialSend, PutsSyncHeaderAndDataOnTheLineWithoutWaiting) {
  SerialSession s;
  s.dir.Write("A.TXT", "abc");
  SetMtime(s.dir / "A.TXT", kStamp);
  PtyBoard board;
  board.Listen();
  s.Run(kOpenSend + "type \"A.TXT\\n\"\nwait 100\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const platform::DosDateTime d = platform::PackDosDateTime(kStamp);
  const Bytes expected = {0x1F,
                          0xE0,
                          0x20,
                          0x00,
                          0x03,
                          0x00,
                          0x00,
                          0x00,
                          static_cast<uint8_t>(d.time),
                          static_cast<uint8_t>(d.time >> 8),
                          static_cast<uint8_t>(d.date),
                          static_cast<uint8_t>(d.date >> 8),
                          0x1F,
                          0x05,
                          'A',
                          '.',
                          'T',
                          'X',
                          'T',
                          'a',
                          'b',
                          'c'};
  EXPECT_EQ(board.Finish(), expected);
}

TEST(SerialSend, HandshakeRepeatsTheSyncByteUntilTheBoardAnswers) {
  SerialSession s;
  std::string data(5000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
  s.dir.Write("PROG.S19", data);
  SetMtime(s.dir / "PROG.S19", kStamp);
  PtyBoard board;
  // The board answers only the third synchronisation byte.
  bool answered = false;
  board.Listen([&](const Bytes& got) {
    if (answered || std::count(got.begin(), got.end(), comm::kSyncByte) < 3) return Bytes{};
    answered = true;
    return Bytes{comm::kAnswerByte};
  });
  s.Run(kHandshakeOn + kOpenSend + "type \"PROG.S19\\n\"\nwait 300\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const Bytes got = board.Finish();
  const auto header = std::find(got.begin(), got.end(), comm::kHeaderStart);
  ASSERT_NE(header, got.end());
  // Only synchronisation bytes before the header, at least the three the
  // board waited for.
  EXPECT_GE(header - got.begin(), 3);
  EXPECT_TRUE(std::all_of(got.begin(), header, [](uint8_t b) { return b == comm::kSyncByte; }));
  const Bytes expected = FileOnWire("PROG.S19", data, DosStamp(kStamp));
  EXPECT_EQ(Bytes(header, got.end()), Bytes(expected.begin() + 1, expected.end()));
}

TEST(SerialSend, HandshakeSyncComesEveryTenthOfASecondWhileNobodyAnswers) {
  SerialSession s;
  s.dir.Write("A.TXT", "abc");
  PtyBoard board;
  board.Listen();
  // 0.35 s on the program's clock: the first byte and three repeats.
  s.Run(kHandshakeOn + kOpenSend + "type \"A.TXT\\n\"\nwait 35\nkey Esc\nwait 50\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(board.Finish(), (Bytes{0x1F, 0x1F, 0x1F, 0x1F}));
}

TEST(SerialSend, HostLineTakesTheConfiguredFormat) {
  SerialSession s;
  s.dir.Write("A.TXT", "abc");
  PtyBoard board;
  board.Listen();
  // Setup COM Port: 2 stop bits and 23040 baud (divisor 5, a rate without
  // a constant of its own), then OK with Enter. (A pseudo-terminal keeps
  // 8 data bits and no parity whatever it is asked.)
  s.Run(kOpenComPort + "key Tab Tab Down Tab\ntype \"23040\"\nkey Enter\n" + kOpenSend +
            "type \"A.TXT\\n\"\nwait 100\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(board.Finish().size(), 22u);
  platform::LineFormat f;
  ASSERT_TRUE(platform::ReadLineFormat(board.SlaveFd(), f));
  EXPECT_EQ(f.baud, 23040u);
  EXPECT_EQ(f.stopBits, 2);
  EXPECT_EQ(f.parity, platform::Parity::kNone);
}

TEST(SerialSend, EscWhileTheTransmitterIsStalledEndsTheSend) {
  SerialSession s;
  s.dir.Write("BIG.BIN", std::string(1 << 20, 'z'));
  // The board reads nothing: the line fills and the transmitter stalls.
  PtyBoard board;
  s.Run(kOpenSend + "type \"BIG.BIN\\n\"\nwait 100\nkey Esc\nwait 10\nscreenshot e.png\n",
        board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  // The window is gone: its blue title bar no longer covers the desktop.
  const auto shot = platform::host::ReadPng((s.dir / "e.png").string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Pixel(320, 193), 0xAAAAAAu);
  // The line holds what the pseudo-terminal's buffer took, far less than
  // the file, after a complete header.
  board.Listen();
  const Bytes got = board.Finish();
  EXPECT_LT(got.size(), 1u << 19);
  ASSERT_GT(got.size(), 23u);
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), (Bytes{0x1F, 0xE0}));
  EXPECT_EQ(Bytes(got.begin() + 12, got.begin() + 23),
            (Bytes{0x1F, 0x07, 'B', 'I', 'G', '.', 'B', 'I', 'N', 'z', 'z'}));
}

TEST(SerialReceive, TwoFilesInOneWindowLandWithSizesAndTimeStamps) {
  SerialSession s;
  const std::string first = "ORG $8000\r\nLDAA #1\r\n";
  std::string second(70000, '\0');
  for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<char>(i % 251);
  Bytes line = FileOnWire("FIRST.ASM", first, DosStamp(kStamp));
  const Bytes two = FileOnWire("second.bin", second, DosStamp(kStamp + 86400), 0x21);
  line.insert(line.end(), two.begin(), two.end());
  PtyBoard board;
  board.Listen();
  board.SendInBackground(line);
  s.Run(kOpenReceive + "wait 1000\nscreenshot r.png\nkey Esc\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  // The window's text line and bar as a progress window shows them.
  ReferenceScreen ref;
  auto* w = views::Window::Create<controls::ProgressWindow>("Receive File",
                                                            "File:second.bin Completed", 1.0);
  w->Draw();
  const auto shot = platform::host::ReadPng((s.dir / "r.png").string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(RegionDiffers(*shot, ref.Shot(), w->textLabel->bounds), std::nullopt);
  EXPECT_EQ(RegionDiffers(*shot, ref.Shot(), w->barRect), std::nullopt);
  delete w;
  EXPECT_EQ(Slurp(s.dir / "FIRST.ASM"), first);
  EXPECT_EQ(Slurp(s.dir / "second.bin"), second);
  EXPECT_EQ(Mtime(s.dir / "FIRST.ASM"), kStamp);
  EXPECT_EQ(Mtime(s.dir / "second.bin"), kStamp + 86400);
  // Read-only came with the second file; the archive bit means nothing here.
  EXPECT_EQ(fs::status(s.dir / "second.bin").permissions() & fs::perms::owner_write,
            fs::perms::none);
  EXPECT_NE(fs::status(s.dir / "FIRST.ASM").permissions() & fs::perms::owner_write,
            fs::perms::none);
  for (const auto& e : fs::directory_iterator(s.dir.Path()))
    EXPECT_NE(e.path().filename().string().rfind("VRX$", 0), 0u) << "left: " << e.path();
}

TEST(SerialReceive, AbortInTheMiddleLeavesTheExistingFileAsItWas) {
  SerialSession s;
  s.dir.Write("B.BIN", "the old content");
  // The header announces 1000 bytes; only 10 come before "中止".
  Bytes line = FileOnWire("B.BIN", std::string(1000, 'x'), DosStamp(kStamp));
  line.resize(line.size() - 990);
  PtyBoard board;
  board.Listen();
  board.SendInBackground(line);
  s.Run(kOpenReceive + "wait 100\nkey Enter\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Slurp(s.dir / "B.BIN"), "the old content");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(s.dir.Path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".stderr", ".stdout", "B.BIN", "s.vsc"}));
}

TEST(SerialReceive, HostileNamesStayInTheDirectoryOrWriteNothing) {
  SerialSession s;
  const fs::path cwd = s.dir / "a" / "b";
  fs::create_directories(cwd);
  ASSERT_FALSE(fs::exists("/etc/x"));
  Bytes line;
  for (const auto& [name, data] :
       std::vector<std::pair<std::string, std::string>>{{"..\\..\\x", "one"},
                                                        {"/etc/x", "two"},
                                                        {"CON", "three"},
                                                        {"nul.txt", "four"},
                                                        {"", "five"},
                                                        {"C:..", "six"},
                                                        {"EMPTY.DAT", ""},
                                                        {"LAST.TXT", "last"}}) {
    const Bytes f = FileOnWire(name, data, DosStamp(kStamp));
    line.insert(line.end(), f.begin(), f.end());
  }
  PtyBoard board;
  board.Listen();
  board.SendInBackground(line);
  s.Run(kOpenReceive + "wait 1000\nkey Esc\n", board.Device(), cwd);
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_FALSE(fs::exists("/etc/x"));
  EXPECT_FALSE(fs::exists(s.dir / "x"));
  EXPECT_FALSE(fs::exists(s.dir / "a" / "x"));
  // Both tries at x land in the directory itself, the second over the first.
  EXPECT_EQ(Slurp(cwd / "x"), "two");
  // The refused headers wrote nothing; the empty file is there at once.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(cwd)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".stderr", ".stdout", "EMPTY.DAT", "LAST.TXT", "x"}));
  EXPECT_EQ(fs::file_size(cwd / "EMPTY.DAT"), 0u);
  EXPECT_EQ(Mtime(cwd / "EMPTY.DAT"), kStamp);
  // Data bytes of refused headers are read as line noise, not as headers.
  EXPECT_EQ(Slurp(cwd / "LAST.TXT"), "last");
}

TEST(SerialReceive, MissingDeviceIsReportedInTheWindow) {
  SerialSession s;
  const std::string device = "/dev/ttyVELTRANE-MISSING";
  ASSERT_FALSE(fs::exists(device));
  s.Run(kOpenReceive + "wait 20\nscreenshot m.png\nkey Enter\n", device);
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  // The same window, drawn in-process with the same missing device.
  ReferenceScreen ref;
  ref.Machine().serial.SetDevice(3, device);
  comm::InitCommSettings();
  auto* w = views::Window::Create<comm::ReceiveWindow>();
  EXPECT_EQ(w->textLabel->text, "COM3: " + device + ": No such file or directory");
  w->Draw();
  const auto shot = platform::host::ReadPng((s.dir / "m.png").string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(RegionDiffers(*shot, ref.Shot(), w->textLabel->bounds), std::nullopt);
  EXPECT_GT(w->textLabel->bounds.x1, w->bounds.x1);
  EXPECT_LT(w->textLabel->bounds.x2, w->bounds.x2);  // the window grew to hold it
  delete w;
}

// The desk between the menu bar and the status line.
constexpr views::Rect kDesk{0, 18, 639, 455};
constexpr uint32_t kDeskGrey = 0xAAAAAAu;

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Where the text line (and, with a fraction, the bar) of a progress window
// with `text` differ from the shot; nullopt when the shot shows them so.
std::optional<std::string> TextLineDiffers(const platform::host::RgbImage& shot,
                                           const std::string& text,
                                           std::optional<double> fraction = std::nullopt) {
  ReferenceScreen ref;
  auto* w =
      views::Window::Create<controls::ProgressWindow>("Receive File", text, fraction.value_or(0));
  w->Draw();
  std::optional<std::string> d = RegionDiffers(shot, ref.Shot(), w->textLabel->bounds);
  if (!d && fraction) d = RegionDiffers(shot, ref.Shot(), w->barRect);
  delete w;
  return d;
}

TEST(SerialTransferWindow, AFailureMessageLeavesNothingOnTheDesktop) {
  const std::string device = "/dev/ttyVELTRANE-MISSING";
  ASSERT_FALSE(fs::exists(device));
  for (const std::string& open : {kOpenSend + "type \"A.TXT\\n\"\n", kOpenReceive}) {
    SCOPED_TRACE(open);
    SerialSession s;
    s.dir.Write("A.TXT", "abc");
    s.Run("screenshot before.png\n" + open +
              "wait 20\nscreenshot during.png\nkey Enter\nwait 20\nscreenshot after.png\n",
          device);
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    const auto before = platform::host::ReadPng((s.dir / "before.png").string());
    const auto during = platform::host::ReadPng((s.dir / "during.png").string());
    const auto after = platform::host::ReadPng((s.dir / "after.png").string());
    ASSERT_TRUE(before && during && after);
    // The message was shown in the window, in black on the window's grey...
    const auto text = BoundsOfColour(*during, 0x000000u, {0, 200, 639, 230});
    ASSERT_TRUE(text);
    EXPECT_GT(text->x2 - text->x1, 8 * 40);
    EXPECT_NE(RegionDiffers(*before, *during, *text), std::nullopt);
    // ... and went with it: the desk is as it was before, pixel for pixel.
    EXPECT_EQ(RegionDiffers(*before, *after, kDesk), std::nullopt);
  }
}

TEST(SerialSend, AStalledBoardIsNamedAndAbortWorksByMouseAndByKeyboard) {
  // Where "中止" is on a progress window at its place.
  ReferenceScreen ref;
  auto* w = views::Window::Create<controls::ProgressWindow>("Send File", "", 0.0);
  const int abortX = w->bounds.x1 + 150, abortY = w->bounds.y1 + 100;
  delete w;
  const std::string byMouse =
      "click " + std::to_string(abortX) + " " + std::to_string(abortY) + "\n";
  for (const std::string& abort : {byMouse, std::string("key Enter\n")}) {
    SCOPED_TRACE(abort);
    SerialSession s;
    s.dir.Write("BIG.BIN", std::string(1 << 20, 'z'));
    // The board reads nothing: the line fills and the transmitter stalls.
    PtyBoard board;
    // The transmitter stalls once the terminal's buffer is full, a few
    // hundred idle passes in; the notice comes three seconds after that.
    s.Run(kOpenSend + "type \"BIG.BIN\\n\"\nwait 50\nscreenshot early.png\nwait 1500\n" +
              "screenshot stalled.png\n" + abort + "wait 10\nscreenshot gone.png\n",
          board.Device());
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    const auto early = platform::host::ReadPng((s.dir / "early.png").string());
    const auto stalled = platform::host::ReadPng((s.dir / "stalled.png").string());
    const auto gone = platform::host::ReadPng((s.dir / "gone.png").string());
    ASSERT_TRUE(early && stalled && gone);
    // At the start the window shows the file; later it says the board takes
    // nothing, and the clock in the menu bar went on meanwhile.
    EXPECT_EQ(TextLineDiffers(*early, "File:BIG.BIN"), std::nullopt);
    EXPECT_EQ(TextLineDiffers(*stalled, platform::Gb("目标板不接收数据")), std::nullopt);
    EXPECT_NE(RegionDiffers(*early, *stalled, {575, 1, 639, 16}), std::nullopt);
    // The window is gone: its blue title bar no longer covers the desktop.
    EXPECT_EQ(gone->Pixel(320, 193), kDeskGrey);
  }
}

TEST(SerialReceive, ABoardThatGoesAwayEndsTheReceiveWithAMessage) {
  SerialSession s;
  s.dir.Write("B.BIN", "the old content");
  // 1000 of the 20000 bytes the header announces, then the board is gone.
  Bytes line = FileOnWire("B.BIN", std::string(20000, 'x'), DosStamp(kStamp));
  line.resize(line.size() - 19000);
  PtyBoard board;
  board.HangUpAfter(line);
  const fs::path png = s.home / "gone.png";
  s.Run(kOpenReceive + "wait 3000\nscreenshot " + png.string() + "\nkey Enter\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const auto shot = platform::host::ReadPng(png.string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(TextLineDiffers(*shot, "File:B.BIN " + platform::Gb("目标板已断开"), 0.0),
            std::nullopt);
  EXPECT_EQ(Slurp(s.dir / "B.BIN"), "the old content");
  EXPECT_EQ(NamesIn(s.dir.Path()),
            (std::vector<std::string>{".stderr", ".stdout", "B.BIN", "s.vsc"}));
}

TEST(SerialReceive, NamesDosCouldNotGiveAFileAreRefusedAndCreateNothing) {
  SerialSession s;
  const fs::path cwd = s.dir / "start";
  fs::create_directories(cwd);
  std::ofstream(cwd / ".bashrc") << "the user's own";
  Bytes line;
  for (const std::string name : {".profile", ".bashrc", "dir/.bashrc", "a\"b<c>d|e.txt", "TRAIL.",
                                 "A B.TXT", "ABCDEFGH.TEXT", "ABCDEFGHIJKLMNOPQRSTUVWX"}) {
    const Bytes f = FileOnWire(name, "from the board", DosStamp(kStamp));
    line.insert(line.end(), f.begin(), f.end());
  }
  PtyBoard board;
  board.Listen();
  board.SendInBackground(line);
  const fs::path png = s.home / "r.png";
  s.Run(kOpenReceive + "wait 1000\nscreenshot " + png.string() + "\nkey Esc\n", board.Device(),
        cwd);
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(NamesIn(cwd), (std::vector<std::string>{".bashrc", ".stderr", ".stdout"}));
  EXPECT_EQ(Slurp(cwd / ".bashrc"), "the user's own");
  // The last refusal on the text line, the long name cut to leave room for
  // the reason.
  const auto shot = platform::host::ReadPng(png.string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(TextLineDiffers(*shot, "File:ABCDEFGH.." + platform::Gb(" 拒收(不是DOS文件名)"), 0.0),
            std::nullopt);
}

TEST(SerialReceive, AReadOnlyFileStaysAndTheBytesTakeAFreeName) {
  SerialSession s;
  s.dir.Write("RO.TXT", "mine");
  fs::permissions(s.dir / "RO.TXT", fs::perms::owner_read | fs::perms::group_read);
  s.dir.Write("RO~1.TXT", "taken already");
  PtyBoard board;
  board.Listen();
  board.SendInBackground(FileOnWire("RO.TXT", "theirs", DosStamp(kStamp)));
  const fs::path png = s.home / "r.png";
  s.Run(kOpenReceive + "wait 500\nscreenshot " + png.string() + "\nkey Esc\n", board.Device());
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Slurp(s.dir / "RO.TXT"), "mine");
  EXPECT_EQ(fs::status(s.dir / "RO.TXT").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(Slurp(s.dir / "RO~1.TXT"), "taken already");
  EXPECT_EQ(Slurp(s.dir / "RO~2.TXT"), "theirs");
  EXPECT_EQ(Mtime(s.dir / "RO~2.TXT"), kStamp);
  EXPECT_EQ(NamesIn(s.dir.Path()), (std::vector<std::string>{".stderr", ".stdout", "RO.TXT",
                                                             "RO~1.TXT", "RO~2.TXT", "s.vsc"}));
  const auto shot = platform::host::ReadPng(png.string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(TextLineDiffers(*shot, "RO.TXT" + platform::Gb("只读,存为") + "RO~2.TXT", 1.0),
            std::nullopt);
}

}  // namespace
}  // namespace veltrane::e2e
