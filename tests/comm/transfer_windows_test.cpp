// The send and receive windows in-process over an in-memory line: the
// status-line texts, the steps of a send pass by pass, a stalled
// transmitter and a board that hangs up on either side, the receiver's
// answer in handshake mode and a file of 0 bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_settings.h"
#include "comm/memory_line_fixture.h"
#include "comm/receive_window.h"
#include "comm/send_window.h"
#include "comm/transfer_status.h"
#include "controls/button.h"
#include "controls/label.h"
#include "platform/gb2312_codec.h"
#include "support/whole_file.h"
#include "views/commands.h"
#include "views/status_line.h"

namespace veltrane::comm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

TEST(TransferStatus, FieldsInBoxesOfTheirOwn) {
  InitCommSettings();
  const LineSettings& line = TheCommSettings.line;
  using namespace std::string_literals;
  EXPECT_EQ(SendStatusText("A.TXT", line, false),
            "Send File:A.TXT\0COM3\0009600\0008\0001\0N\0Waiting to connect"s);
  EXPECT_EQ(SendStatusText("A.TXT", line, true),
            "Send File:A.TXT\0COM3\0009600\0008\0001\0N\0Now Sending..."s);
  EXPECT_EQ(ReceiveStatusText("", line), "Receive File:            \0COM3\0009600\0008\0001\0N"s);
  EXPECT_EQ(ReceiveStatusText("B.BIN", line), "Receive File:B.BIN\0COM3\0009600\0008\0001\0N"s);
}

class TransferWindowsTest : public line_testing::MemoryLineFixture {
 protected:
  TransferWindowsTest() : MemoryLineFixture("/tmp/veltrane-xfer-XXXXXX") {
    status_ = new views::StatusLine({0, 456, 639, 479}, 0, "");
    views::SetTheStatusLine(status_);
  }
  ~TransferWindowsTest() override {
    views::SetTheStatusLine(nullptr);
    delete status_;
  }
  // One idle pass of the window's modal loop.
  static views::Event Idle(views::View& w) {
    views::Event e;
    w.HandleEvent(e);
    return e;
  }

  views::StatusLine* status_ = nullptr;
};

TEST_F(TransferWindowsTest, SendGoesSyncThenHeaderThenPiecesThenEndsWithOk) {
  Write("A.TXT", std::string(250, 'q'));
  auto* w = views::Window::Create<SendWindow>("A.TXT");
  EXPECT_EQ(w->failed, 0);
  EXPECT_EQ(status_->text.substr(0, 15), "Send File:A.TXT");
  EXPECT_NE(status_->text.find("Waiting to connect"), std::string::npos);
  EXPECT_EQ(line_->PeerTake(), Bytes{0x1F});
  Idle(*w);  // connected: the header
  EXPECT_NE(status_->text.find("Now Sending..."), std::string::npos);
  const Bytes header = line_->PeerTake();
  ASSERT_EQ(header.size(), 18u);
  EXPECT_EQ(header[3], 250);
  for (size_t piece : {100u, 100u, 50u}) {
    const views::Event e = Idle(*w);
    EXPECT_EQ(e.what, views::evt::kNothing);
    EXPECT_EQ(line_->PeerTake().size(), piece);
  }
  EXPECT_EQ(w->filled, controls::ProgressWindow::kCells);
  const views::Event end = Idle(*w);
  EXPECT_EQ(end.what, views::evt::kCommand);
  EXPECT_EQ(end.command, cmd::kOk);
  delete w;
  EXPECT_TRUE(status_->text.empty());
  // The driver is gone and the chip put back; the host line listens on.
  EXPECT_EQ(TheUartDriver().driverInstalled, 0);
  EXPECT_TRUE(machine_.serial.Port(3).Parked());
}

TEST_F(TransferWindowsTest, HandshakeTimerLeavesTheFocusOnTheAbortButton) {
  Write("A.TXT", "abc");
  TheCommSettings.protocol.waitForAnswer = 1;
  auto* w = views::Window::Create<SendWindow>("A.TXT");
  ASSERT_NE(w->handshakeTimer, nullptr);
  EXPECT_NE(dynamic_cast<controls::Button*>(w->group->Current()), nullptr);
  delete w;
}

TEST_F(TransferWindowsTest, AFileThatCannotBeOpenedLeavesTheLineAlone) {
  auto* w = views::Window::Create<SendWindow>("NOPE.TXT");
  EXPECT_EQ(w->failed, 1);
  EXPECT_EQ(w->textLabel->text, "File:NOPE.TXT");
  EXPECT_EQ(line_->Opens(), 0);
  EXPECT_EQ(Idle(*w).what, views::evt::kNothing);  // waits for "中止"
  delete w;
}

TEST_F(TransferWindowsTest, AStalledTransmitterHoldsNoPassAndIsNamedAfterAWhile) {
  Write("A.TXT", "abc");
  // The sync byte and part of the header go, then the line stalls: the
  // board reads none of it.
  line_->SetSendRoom(6);
  auto* w = views::Window::Create<SendWindow>("A.TXT");
  machine_.keyboard.Press(0x2D00);  // Alt+X
  // The pass comes back at once and leaves the key to the event reader.
  EXPECT_EQ(Idle(*w).what, views::evt::kNothing);
  EXPECT_EQ(machine_.keyboard.Pending(), 1u);
  EXPECT_EQ(w->textLabel->text, "File:A.TXT");
  // Just short of the stall time nothing is said; at it the text line
  // names the board.
  machine_.Virtual()->Advance(SendWindow::kStall - 1);
  EXPECT_EQ(Idle(*w).what, views::evt::kNothing);
  EXPECT_EQ(w->textLabel->text, "File:A.TXT");
  machine_.Virtual()->Advance(1);
  Idle(*w);
  EXPECT_EQ(w->textLabel->text, platform::Gb("目标板不接收数据"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Idle(*w).what, views::evt::kNothing);
  EXPECT_EQ(line_->PeerTake().size(), 6u);
  // The board reads again: the rest of the header and the data go in one
  // pass, the file's text is back, and the next pass ends the send.
  line_->SetSendRoom(1000);
  Idle(*w);
  EXPECT_EQ(w->textLabel->text, "File:A.TXT");
  const Bytes rest = line_->PeerTake();
  ASSERT_EQ(rest.size(), 18u - 5 + 3);
  EXPECT_EQ(Bytes(rest.end() - 3, rest.end()), (Bytes{'a', 'b', 'c'}));
  const views::Event end = Idle(*w);
  EXPECT_EQ(end.what, views::evt::kCommand);
  EXPECT_EQ(end.command, cmd::kOk);
  delete w;
}

TEST_F(TransferWindowsTest, ABoardThatHangsUpEndsTheSend) {
  Write("A.TXT", std::string(1000, 'a'));
  auto* w = views::Window::Create<SendWindow>("A.TXT");
  Idle(*w);
  Idle(*w);
  line_->PeerHangUp();
  EXPECT_EQ(Idle(*w).what, views::evt::kNothing);
  EXPECT_EQ(w->textLabel->text, platform::Gb("目标板已断开"));
  EXPECT_FALSE(line_->IsOpen());
  const uint32_t sent = w->sent;
  EXPECT_EQ(Idle(*w).what, views::evt::kNothing);  // waits for "中止"
  EXPECT_EQ(w->sent, sent);
  delete w;
}

TEST_F(TransferWindowsTest, HandshakeReceiverAnswersTheSyncByte) {
  TheCommSettings.protocol.waitForAnswer = 1;
  auto* w = views::Window::Create<ReceiveWindow>();
  line_->PeerSend(0x1F);
  machine_.Poll();
  Idle(*w);
  EXPECT_EQ(line_->PeerTake(), Bytes{0xE0});
  delete w;
}

TEST_F(TransferWindowsTest, AStalledAnswerGoesOnceTheLineTakesIt) {
  TheCommSettings.protocol.waitForAnswer = 1;
  line_->SetSendRoom(0);
  auto* w = views::Window::Create<ReceiveWindow>();
  line_->PeerSend(0x1F);
  machine_.Poll();
  machine_.keyboard.Press(0x011B);
  EXPECT_EQ(Idle(*w).what, views::evt::kNothing);
  EXPECT_EQ(machine_.keyboard.Pending(), 1u);  // Esc is the modal loop's
  EXPECT_TRUE(line_->PeerTake().empty());
  line_->SetSendRoom(10);
  Idle(*w);
  EXPECT_EQ(line_->PeerTake(), Bytes{0xE0});
  Idle(*w);
  EXPECT_TRUE(line_->PeerTake().empty());  // answered once
  delete w;
}

// What the board puts on the line for one file: the synchronisation byte,
// the header as given and the data.
Bytes OnWire(const FileHeader& h, const std::string& data) {
  Bytes bytes{0x1F};
  const Bytes rest = EncodeHeader(h);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The same for a whole file of that name.
Bytes OnWire(const std::string& name, const std::string& data) {
  FileHeader h;
  h.name = name;
  h.size = static_cast<uint32_t>(data.size());
  return OnWire(h, data);
}

TEST_F(TransferWindowsTest, ABoardThatHangsUpInTheMiddleEndsTheReceive) {
  Write("B.BIN", "old");
  auto* w = views::Window::Create<ReceiveWindow>();
  FileHeader h;
  h.name = "B.BIN";
  h.size = 100;
  line_->PeerSend(OnWire(h, std::string(40, 'n')));
  while (line_->PeerWaiting() > 0 || w->counter < 40) {
    machine_.Poll();
    Idle(*w);
    ASSERT_LE(w->counter, 40u);
  }
  EXPECT_EQ(w->filled, 10);
  line_->PeerHangUp();
  machine_.Poll();
  Idle(*w);
  EXPECT_EQ(w->textLabel->text, "File:B.BIN " + platform::Gb("目标板已断开"));
  EXPECT_EQ(w->filled, 0);
  EXPECT_EQ(w->receiving, 0);
  EXPECT_FALSE(line_->IsOpen());
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"B.BIN"});
  EXPECT_EQ(test_support::Slurp(dir_ / "B.BIN"), "old");
  delete w;
}

TEST_F(TransferWindowsTest, AnEmptyFileCompletesAtOnce) {
  Write("EMPTY.DAT", "was here");
  auto* w = views::Window::Create<ReceiveWindow>();
  FileHeader h;
  h.name = "EMPTY.DAT";
  h.fileTime = 0x5865528F;
  const Bytes bytes = OnWire(h, "");
  line_->PeerSend(bytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    machine_.Poll();
    Idle(*w);
  }
  EXPECT_EQ(w->textLabel->text, "File:EMPTY.DAT Completed");
  EXPECT_EQ(w->filled, controls::ProgressWindow::kCells);
  EXPECT_EQ(w->receiving, 0);
  EXPECT_EQ(fs::file_size(dir_ / "EMPTY.DAT"), 0u);
  delete w;
}

TEST_F(TransferWindowsTest, ARefusedLongNameIsCutSoTheReasonStaysInTheWindow) {
  auto* w = views::Window::Create<ReceiveWindow>();
  line_->PeerSend(OnWire(std::string(60, 'N') + ".TXT", "x"));
  while (line_->PeerWaiting() > 0 || w->driver.rxCount > 0) {
    machine_.Poll();
    Idle(*w);
  }
  const std::string reason = platform::Gb(" 拒收(不是DOS文件名)");
  const std::string& text = w->textLabel->text;
  ASSERT_GT(text.size(), reason.size());
  EXPECT_EQ(text.substr(text.size() - reason.size()), reason);
  EXPECT_EQ(text.substr(0, 7), "File:NN");
  EXPECT_EQ(text.substr(text.size() - reason.size() - 3, 3), "N..");
  EXPECT_LE(w->textLabel->bounds.x2, w->bounds.x2 - 20);
  delete w;
}

TEST_F(TransferWindowsTest, AFreeNameKeepsTheFirstPartAsFarAsEightCharactersAllow) {
  Write("A~1.TXT", "");
  const struct {
    const char* name;
    const char* free;
  } cases[] = {{"A.TXT", "A~2.TXT"},
               {"LONGNAME.TXT", "LONGNA~1.TXT"},
               {"NOEXT", "NOEXT~1"},
               {"SEVENCH", "SEVENC~1"},
               // A two-byte character is not split.
               {"AAAAA\xB2\xE2.S", "AAAAA~1.S"}};
  for (const auto& c : cases) EXPECT_EQ(FreeNameLike(c.name), c.free) << c.name;
  for (int n = 1; n <= 9; ++n) Write("LONGNA~" + std::to_string(n) + ".TXT", "");
  EXPECT_EQ(FreeNameLike("LONGNAME.TXT"), "LONGN~10.TXT");
}

}  // namespace
}  // namespace veltrane::comm
