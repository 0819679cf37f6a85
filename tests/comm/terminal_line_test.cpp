// The terminal's hold on the line in-process over an in-memory line: the
// break and its length on the machine's millisecond clock, DTR and RTS,
// what arrived while no window held the line, the device going and coming
// back, the log file, the selection copied to the desktop clipboard and a
// paste sent as GB2312, and the pause while a transfer owns the line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "comm/memory_line_fixture.h"
#include "comm/terminal_window.h"
#include "platform/gb2312_codec.h"
#include "platform/host.h"
#include "platform/host_clipboard.h"
#include "platform/machine.h"

namespace veltrane::comm {
namespace {

using Bytes = std::vector<uint8_t>;
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

class FakeClipboard final : public platform::HostClipboard {
 public:
  bool SetText(const std::string& utf8) override {
    text = utf8;
    return true;
  }
  std::optional<std::string> Text() override { return text; }
  std::optional<std::string> text;
};

class ClipboardHost final : public platform::Host {
 public:
  void Poll(platform::Machine&, unsigned) override {}
  platform::HostClipboard* Clipboard() override { return &clipboard; }
  FakeClipboard clipboard;
};

class TerminalLineTest : public line_testing::MemoryLineFixture {
 protected:
  TerminalLineTest() : MemoryLineFixture("/tmp/veltrane-tline-XXXXXX") {
    machine_.SetMillisecondSource([this] { return ms_; });
  }
  ~TerminalLineTest() override { machine_.SetMillisecondSource(nullptr); }
  void Board(TerminalWindow& w, const std::string& bytes) {
    line_->PeerSend(B(bytes));
    for (size_t i = 0; i < bytes.size() + 2; ++i) machine_.Poll();
    w.Idle();
  }
  std::string Last(const TerminalWindow& w, size_t back = 0) {
    const auto& lines = w.screen.Lines();
    return lines[lines.size() - 1 - back];
  }
  uint64_t ms_ = 1000;
};

TEST_F(TerminalLineTest, ABreakLastsAQuarterOfASecondOnTheMillisecondClock) {
  auto* w = views::Window::Create<TerminalWindow>();
  w->StartBreak();
  EXPECT_TRUE(line_->BreakOn());
  ms_ += 249;
  w->Idle();
  EXPECT_TRUE(line_->BreakOn());
  ms_ += 1;
  w->Idle();
  EXPECT_FALSE(line_->BreakOn());
  EXPECT_EQ(line_->Breaks(), 1);
  delete w;
}

TEST_F(TerminalLineTest, DtrAndRtsToggleOnTheLineAndOnTheStatusText) {
  auto* w = views::Window::Create<TerminalWindow>();
  EXPECT_TRUE(line_->Dtr());
  EXPECT_TRUE(line_->Rts());
  w->ToggleDtr();
  EXPECT_FALSE(line_->Dtr());
  EXPECT_TRUE(line_->Rts());
  EXPECT_NE(w->StatusText().find(std::string("\0dtr\0RTS", 8)), std::string::npos);
  w->ToggleRts();
  EXPECT_FALSE(line_->Rts());
  w->ToggleDtr();
  EXPECT_TRUE(line_->Dtr());
  EXPECT_NE(w->StatusText().find(std::string("\0DTR\0rts", 8)), std::string::npos);
  delete w;
}

TEST_F(TerminalLineTest, WhatArrivedWhileNoWindowHeldTheLineShowsWhenTheTerminalOpens) {
  auto* w = views::Window::Create<TerminalWindow>();
  delete w;
  line_->PeerSend(B("loaded OK\r\n> "));
  machine_.Poll();
  w = views::Window::Create<TerminalWindow>();
  EXPECT_EQ(w->screen.Lines()[0], "loaded OK");
  EXPECT_EQ(Last(*w), "> ");
  EXPECT_EQ(line_->Opens(), 1);
  delete w;
}

TEST_F(TerminalLineTest, ADeviceThatGoesIsNamedLetGoAndTakenUpAgainWhenItIsBack) {
  auto* w = views::Window::Create<TerminalWindow>();
  Board(*w, "hi");
  line_->PeerHangUp();
  w->Idle();
  EXPECT_FALSE(w->lineUp);
  EXPECT_TRUE(w->DeviceGone());
  EXPECT_FALSE(line_->IsOpen());
  EXPECT_EQ(Last(*w, 1), "COM3: line3: the device is gone");
  // Tries once a second, and none before.
  line_->FailOpenWith("No such file or directory");
  const int opens = line_->Opens();
  ASSERT_NE(machine_.Virtual(), nullptr);
  machine_.Virtual()->Advance(99);
  w->Idle();
  EXPECT_EQ(line_->Opens(), opens);
  line_->FailOpenWith("");
  machine_.Virtual()->Advance(1);
  w->Idle();
  EXPECT_TRUE(w->lineUp);
  EXPECT_EQ(Last(*w, 1), "COM3: line3: the device is back");
  EXPECT_TRUE(w->SendLine("x"));
  EXPECT_EQ(line_->PeerTake(), B("x\r"));
  delete w;
}

TEST_F(TerminalLineTest, TheLogKeepsEverythingReceivedAndItsNameIsOnTheTitle) {
  Write("OLD.LOG", "before\n");
  auto* w = views::Window::Create<TerminalWindow>();
  ASSERT_TRUE(w->StartLog("OLD.LOG"));
  EXPECT_EQ(w->title, "COM3 9600 8N1 LOG OLD.LOG");
  Board(*w, "\x1B[31mred\r\n");
  w->StopLog();
  EXPECT_EQ(w->title, "COM3 9600 8N1");
  Board(*w, "not logged");
  std::ifstream in(dir_ / "OLD.LOG", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log, "before\n\x1B[31mred\r\n");
  delete w;
}

TEST_F(TerminalLineTest, ASelectionGoesToTheDesktopAndAPasteGoesOutAsGb2312) {
  ClipboardHost host;
  machine_.SetHost(&host);
  auto* w = views::Window::Create<TerminalWindow>();
  Board(*w, std::string("8000 12 34\r\n") + platform::Gb("中文") + " ok\r\n");
  w->Select(0, 5, 1, 3);
  EXPECT_EQ(w->SelectedText(), "12 34\n" + platform::Gb("中文"));
  ASSERT_TRUE(w->CopySelection());
  EXPECT_EQ(host.clipboard.text, std::string("12 34\n中文"));
  host.clipboard.text = "G 8000\n数";
  ASSERT_TRUE(w->PasteClipboard());
  for (int i = 0; i < 5 && w->Sending(); ++i) w->Idle();
  EXPECT_EQ(line_->PeerTake(), B("G 8000\r" + platform::Gb("数")));
  delete w;
  machine_.SetHost(&host_);
}

TEST_F(TerminalLineTest, ASelectionEndingInsideAPairTakesTheWholeCharacter) {
  auto* w = views::Window::Create<TerminalWindow>();
  Board(*w, platform::Gb("中文字") + "\r\n");
  // From the second byte of the first character to the first of the second.
  w->Select(0, 1, 0, 2);
  EXPECT_EQ(w->SelectedText(), platform::Gb("中文"));
  w->Select(0, 2, 0, 2);
  EXPECT_EQ(w->SelectedText(), platform::Gb("文"));
  w->Select(0, 3, 0, 3);
  EXPECT_EQ(w->SelectedText(), platform::Gb("文"));
  delete w;
}

TEST_F(TerminalLineTest, APausedTerminalLetsTheLineGoAndTakesItBack) {
  auto* w = views::Window::Create<TerminalWindow>();
  {
    const TerminalPause pause;
    EXPECT_TRUE(w->Paused());
    EXPECT_FALSE(TerminalHoldsLine());
    EXPECT_EQ(TheUartDriver().driverInstalled, 0);
    line_->PeerSend(B("after"));
    machine_.Poll();
  }
  EXPECT_FALSE(w->Paused());
  EXPECT_TRUE(TerminalHoldsLine());
  EXPECT_EQ(Last(*w), "after");
  delete w;
}

}  // namespace
}  // namespace veltrane::comm
