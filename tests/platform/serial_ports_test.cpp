// The 8250 model and the 8259 against the register sequences a driver
// writes, over an in-memory line; the tty line over a real pseudo-terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/serial_test_support.h"
#include "platform/tty_serial_line.h"

namespace veltrane::platform {
namespace {

using serial_testing::kCom1;
using serial_testing::PtyPair;
constexpr uint8_t kIrq4Vector = 0x0C;

class SerialPortsTest : public serial_testing::Com1LineTest {
 protected:
  void Out(uint16_t port, uint8_t v) { machine_.ports.Out(port, v); }
  uint8_t In(uint16_t port) { return machine_.ports.In(port); }
  // A handler that counts, takes one byte and ends the interrupt.
  void HookCountingHandler(bool sendsEoi = true) {
    machine_.vectors.Set(kIrq4Vector, [this, sendsEoi](Registers&) {
      ++interrupts_;
      if ((In(kCom1 + 2) & 7) == 4) got_.push_back(In(kCom1));
      if (sendsEoi) Out(0x20, 0x20);
    });
  }

  int interrupts_ = 0;
  std::vector<uint8_t> got_;
};

struct FormatCase {
  const char* what;
  uint16_t divisor;
  uint8_t lcr;
  LineFormat expected;
};

class SerialFormat : public SerialPortsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SerialFormat, DivisorAndLineControlReachTheHostWhenDlabClears) {
  const FormatCase& c = GetParam();
  ASSERT_TRUE(Open());
  const int before = line_->Configures();
  Out(kCom1 + 3, 0x80);
  Out(kCom1 + 1, static_cast<uint8_t>(c.divisor >> 8));
  Out(kCom1 + 0, static_cast<uint8_t>(c.divisor));
  EXPECT_EQ(line_->Configures(), before);  // nothing half-written goes out
  EXPECT_EQ(In(kCom1 + 0), c.divisor & 0xFF);
  EXPECT_EQ(In(kCom1 + 1), c.divisor >> 8);
  Out(kCom1 + 3, c.lcr);
  EXPECT_EQ(line_->Format(), c.expected);
  EXPECT_EQ(In(kCom1 + 3), c.lcr);
}

INSTANTIATE_TEST_SUITE_P(
    Uart, SerialFormat,
    ::testing::Values(FormatCase{"9600 8N1", 12, 0x03, {9600, 8, 1, Parity::kNone}},
                      FormatCase{"115200 7E2", 1, 0x1E, {115200, 7, 2, Parity::kEven}},
                      FormatCase{"600 8O1", 192, 0x0B, {600, 8, 1, Parity::kOdd}},
                      FormatCase{"100 5N1", 1152, 0x00, {100, 5, 1, Parity::kNone}},
                      FormatCase{"23040 6N1", 5, 0x01, {23040, 6, 1, Parity::kNone}}));

TEST_F(SerialPortsTest, ModemControlDrivesDtrAndRts) {
  ASSERT_TRUE(Open());
  Out(kCom1 + 4, 0x0B);
  EXPECT_TRUE(line_->Dtr());
  EXPECT_TRUE(line_->Rts());
  Out(kCom1 + 4, 0x02);
  EXPECT_FALSE(line_->Dtr());
  EXPECT_TRUE(line_->Rts());
}

TEST_F(SerialPortsTest, ReceiveBufferTakesOneByteFromTheLinePerRead) {
  ASSERT_TRUE(Open());
  line_->PeerSend({0x41, 0x42});
  EXPECT_EQ(In(kCom1 + 5) & 0x01, 0x01);
  EXPECT_EQ(In(kCom1), 0x41);
  EXPECT_EQ(line_->PeerWaiting(), 1u);
  EXPECT_EQ(In(kCom1), 0x42);
  EXPECT_EQ(In(kCom1 + 5) & 0x01, 0x00);
}

TEST_F(SerialPortsTest, TransmitterShowsBusyWhileTheLineTakesNoMore) {
  ASSERT_TRUE(Open());
  line_->SetSendRoom(1);
  EXPECT_EQ(In(kCom1 + 5) & 0x60, 0x60);
  Out(kCom1, 0x55);
  EXPECT_EQ(In(kCom1 + 5) & 0x60, 0x00);
  EXPECT_EQ(line_->PeerTake(), std::vector<uint8_t>{0x55});
  EXPECT_EQ(In(kCom1 + 5) & 0x60, 0x60);
}

TEST_F(SerialPortsTest, ModemStatusShowsTheBoardUntilItHangsUp) {
  constexpr uint8_t kThere = 0xB0;  // carrier, data set ready, clear to send
  EXPECT_EQ(In(kCom1 + 6), 0x00);   // not open: nobody there
  ASSERT_TRUE(Open());
  EXPECT_EQ(In(kCom1 + 6), kThere);
  line_->SetSendRoom(0);  // a stalled line is still a line with a board on it
  EXPECT_EQ(In(kCom1 + 6), kThere);
  line_->PeerHangUp();
  EXPECT_EQ(In(kCom1 + 6), 0x00);
  // Nothing more comes, and what is written goes into the void at once.
  EXPECT_EQ(In(kCom1 + 5) & 0x61, 0x60);
  Out(kCom1, 0x55);
  EXPECT_EQ(In(kCom1 + 5) & 0x60, 0x60);
  EXPECT_TRUE(line_->PeerTake().empty());
  machine_.serial.CloseHostLine(1);
  line_->SetSendRoom(10);
  ASSERT_TRUE(Open());
  EXPECT_EQ(In(kCom1 + 6), kThere);
}

// When an interrupt reaches the handler: every one of OUT2, the enable
// bit and the 8259 mask bit must allow it.
struct GateCase {
  const char* what;
  uint8_t mcr;
  uint8_t ier;
  uint8_t picMask;
  int interrupts;
};

class InterruptGate : public SerialPortsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(InterruptGate, OnlyAnEnabledUnmaskedUartWithOut2Interrupts) {
  const GateCase& c = GetParam();
  ASSERT_TRUE(Open());
  HookCountingHandler();
  Out(0x21, c.picMask);
  Out(kCom1 + 4, c.mcr);
  Out(kCom1 + 1, c.ier);
  line_->PeerSend({1, 2, 3});
  EXPECT_EQ(interrupts_, 0);  // nothing between polls
  machine_.Poll();
  EXPECT_EQ(interrupts_, c.interrupts);
  // Nothing is dropped either way: what was not taken still waits.
  EXPECT_EQ(line_->PeerWaiting(), 3u - static_cast<size_t>(c.interrupts));
}

INSTANTIATE_TEST_SUITE_P(Uart, InterruptGate,
                         ::testing::Values(GateCase{"all on", 0x08, 0x01, 0xEF, 3},
                                           GateCase{"no OUT2", 0x03, 0x01, 0xEF, 0},
                                           GateCase{"receive not enabled", 0x08, 0x00, 0xEF, 0},
                                           GateCase{"IRQ 4 masked", 0x08, 0x01, 0xFF, 0},
                                           GateCase{"only IRQ 3 unmasked", 0x08, 0x01, 0xF7, 0}));

TEST_F(SerialPortsTest, NoSecondInterruptBeforeTheEndOfTheFirst) {
  ASSERT_TRUE(Open());
  HookCountingHandler(false);
  Out(0x21, 0xEF);
  Out(kCom1 + 4, 0x08);
  Out(kCom1 + 1, 0x01);
  line_->PeerSend({1, 2, 3});
  machine_.Poll();
  machine_.Poll();
  EXPECT_EQ(interrupts_, 1);
  EXPECT_EQ(machine_.pic.InService(), 0x10);
  Out(0x20, 0x20);
  machine_.Poll();
  EXPECT_EQ(interrupts_, 2);
}

TEST_F(SerialPortsTest, AByteTheHandlerLeavesWaitsForALaterPoll) {
  ASSERT_TRUE(Open());
  bool full = true;
  machine_.vectors.Set(kIrq4Vector, [&](Registers&) {
    ++interrupts_;
    if ((In(kCom1 + 2) & 7) == 4 && !full) got_.push_back(In(kCom1));
    Out(0x20, 0x20);
  });
  Out(0x21, 0xEF);
  Out(kCom1 + 4, 0x08);
  Out(kCom1 + 1, 0x01);
  line_->PeerSend({7, 8});
  machine_.Poll();
  EXPECT_EQ(interrupts_, 1);  // asked once, left standing: no storm
  EXPECT_EQ(line_->PeerWaiting(), 2u);
  full = false;
  machine_.Poll();
  EXPECT_EQ(got_, (std::vector<uint8_t>{7, 8}));
}

TEST_F(SerialPortsTest, TransmitterEmptyInterruptsOnceAfterEachByte) {
  ASSERT_TRUE(Open());
  std::vector<uint8_t> ids;
  machine_.vectors.Set(kIrq4Vector, [&](Registers&) {
    ids.push_back(In(kCom1 + 2));
    Out(0x20, 0x20);
  });
  Out(0x21, 0xEF);
  Out(kCom1 + 4, 0x08);
  Out(kCom1 + 1, 0x02);  // enabling it with the register empty raises it
  machine_.Poll();
  Out(kCom1, 0x31);
  machine_.Poll();
  machine_.Poll();
  EXPECT_EQ(ids, (std::vector<uint8_t>{0x02, 0x02}));
  EXPECT_EQ(In(kCom1 + 2), 0x01);
}

TEST_F(SerialPortsTest, AFailingDeviceIsNamedWithItsReason) {
  line_->FailOpenWith("Permission denied");
  std::string error;
  EXPECT_FALSE(machine_.serial.OpenHostLine(1, error));
  EXPECT_EQ(error, "Permission denied");
  EXPECT_FALSE(machine_.serial.AnyOpen());
}

// --- the tty line on a pseudo-terminal ---------------------------------------

TEST(TtySerialLine, RawAtAnyRateAndTheBytesPassUnchanged) {
  PtyPair pty;
  TtySerialLine line(pty.device);
  std::string error;
  ASSERT_TRUE(line.Open(error)) << error;
  line.Configure({23040, 8, 2, Parity::kNone});
  LineFormat f;
  ASSERT_TRUE(ReadLineFormat(pty.slave, f));
  EXPECT_EQ(f, (LineFormat{23040, 8, 2, Parity::kNone}));
  line.Configure({115200, 8, 1, Parity::kNone});
  ASSERT_TRUE(ReadLineFormat(pty.slave, f));
  EXPECT_EQ(f.baud, 115200u);
  // CR, LF, XON, XOFF, Ctrl-C and Ctrl-D go through as they are, both ways.
  const std::vector<uint8_t> bytes = {0x0D, 0x0A, 0x11, 0x13, 0x03, 0x04, 0x00, 0xFF};
  ASSERT_EQ(write(pty.master, bytes.data(), bytes.size()), 8);
  usleep(20000);
  std::vector<uint8_t> in;
  uint8_t b = 0;
  while (line.Take(b)) in.push_back(b);
  EXPECT_EQ(in, bytes);
  for (uint8_t x : bytes) line.Put(x);
  EXPECT_FALSE(line.Flush());
  std::vector<uint8_t> out(16);
  usleep(20000);
  const ssize_t n = read(pty.master, out.data(), out.size());
  ASSERT_EQ(n, 8);
  out.resize(8);
  EXPECT_EQ(out, bytes);
}

TEST(TtySerialLine, TheFarEndClosingIsAHangUpAfterWhatItSentIsTaken) {
  PtyPair pty;
  TtySerialLine line(pty.device);
  std::string error;
  ASSERT_TRUE(line.Open(error)) << error;
  line.Configure({9600, 8, 1, Parity::kNone});
  const std::vector<uint8_t> bytes = {1, 2, 3};
  ASSERT_EQ(write(pty.master, bytes.data(), bytes.size()), 3);
  usleep(20000);
  ASSERT_TRUE(line.Readable());
  EXPECT_FALSE(line.HungUp());
  close(pty.master);
  pty.master = -1;
  // The bytes read before the close are still the board's.
  std::vector<uint8_t> in;
  uint8_t b = 0;
  while (line.Take(b)) in.push_back(b);
  EXPECT_EQ(in, bytes);
  // Quiet looks between reads of the device: the hang-up shows within them.
  for (unsigned i = 0; i <= TtySerialLine::kLooksBetweenReads + 1 && !line.HungUp(); ++i)
    line.Readable();
  EXPECT_TRUE(line.HungUp());
  EXPECT_FALSE(line.Writable());
  line.Close();
  EXPECT_FALSE(line.HungUp());
}

TEST(TtySerialLine, AQuietLineIsNoHangUp) {
  PtyPair pty;
  TtySerialLine line(pty.device);
  std::string error;
  ASSERT_TRUE(line.Open(error)) << error;
  line.Configure({9600, 8, 1, Parity::kNone});
  for (unsigned i = 0; i <= 4 * TtySerialLine::kLooksBetweenReads; ++i)
    EXPECT_FALSE(line.Readable());
  EXPECT_FALSE(line.HungUp());
  EXPECT_TRUE(line.Writable());
}

TEST(TtySerialLine, ASecondOpenOfThePortIsRefusedUntilTheFirstCloses) {
  PtyPair pty;
  TtySerialLine first(pty.device), second(pty.device);
  std::string error;
  ASSERT_TRUE(first.Open(error)) << error;
  EXPECT_FALSE(second.Open(error));
  EXPECT_EQ(error, "in use by another program");
  first.Close();
  EXPECT_TRUE(second.Open(error)) << error;
}

TEST(TtySerialLine, OpenFailuresSayWhy) {
  std::string error;
  EXPECT_FALSE(TtySerialLine("/dev/ttyVELTRANE-MISSING").Open(error));
  EXPECT_EQ(error, "No such file or directory");
  char file[] = "/tmp/veltrane-notatty-XXXXXX";
  const int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(TtySerialLine(file).Open(error));
  EXPECT_EQ(error, "not a serial device");
  close(fd);
  unlink(file);
}

}  // namespace
}  // namespace veltrane::platform
