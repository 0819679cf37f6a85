// What the serial ports keep for the program beyond the chip's registers:
// the rate a person chose where the divisor only comes near it, the break
// condition of the line-control register, a line parked open between two
// drivers with what arrived meanwhile, a device that went away, and the
// transport chosen by the device's name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/serial_test_support.h"
#include "platform/serial_transport_factory.h"
#include "platform/tty_serial_line.h"

namespace veltrane::platform {
namespace {

using serial_testing::kCom1;
using serial_testing::PtyPair;

class SerialKeepingTest : public serial_testing::Com1LineTest {
 protected:
  void Out(int reg, uint8_t v) { machine_.ports.Out(static_cast<uint16_t>(kCom1 + reg), v); }
  uint8_t In(int reg) { return machine_.ports.In(static_cast<uint16_t>(kCom1 + reg)); }
  void Divisor(uint16_t d, uint8_t lcr = 0x03) {
    Out(3, 0x80);
    Out(0, static_cast<uint8_t>(d & 0xFF));
    Out(1, static_cast<uint8_t>(d >> 8));
    Out(3, lcr);
  }
  Uart8250& Uart() { return machine_.serial.Port(1); }
};

struct RateCase {
  uint32_t hint;
  uint16_t divisor;
  uint32_t hostBaud;
};

class RateHint : public SerialKeepingTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateHint, TheHostRunsAtTheHintOnlyWhileTheDivisorIsTheHintsOwn) {
  const RateCase& c = GetParam();
  ASSERT_TRUE(Open());
  Uart().SetRateHint(c.hint);
  Divisor(c.divisor);
  EXPECT_EQ(line_->Format().baud, c.hostBaud);
  // The chip's own registers are what the driver wrote.
  EXPECT_EQ(Uart().Divisor(), c.divisor);
}

INSTANTIATE_TEST_SUITE_P(Uart, RateHint,
                         ::testing::Values(RateCase{0, 14, 8228},       // the divisor's rounding
                                           RateCase{7812, 14, 7812},    // the rate chosen
                                           RateCase{7812, 12, 9600},    // a divisor of another rate
                                           RateCase{250000, 1, 250000}, // above the chip's clock
                                           RateCase{100, 1152, 100}));

TEST(TtyRate, ARateWithoutAConstantReachesThePtyExactly) {
  Machine machine{MachineConfig{}};
  const PtyPair pty;
  ASSERT_TRUE(pty.opened);
  machine.serial.SetDevice(1, pty.device);
  std::string error;
  ASSERT_TRUE(machine.serial.OpenHostLine(1, error)) << error;
  machine.serial.Port(1).SetRateHint(7812);
  machine.ports.Out(kCom1 + 3, 0x80);
  machine.ports.Out(kCom1 + 0, 14);
  machine.ports.Out(kCom1 + 1, 0);
  machine.ports.Out(kCom1 + 3, 0x03);
  LineFormat f;
  ASSERT_TRUE(ReadLineFormat(pty.slave, f));
  EXPECT_EQ(f, (LineFormat{7812, 8, 1, Parity::kNone}));
  machine.serial.CloseHostLine(1);
}

TEST_F(SerialKeepingTest, TheBreakBitHoldsTheLineInABreak) {
  ASSERT_TRUE(Open());
  Divisor(12);
  Out(3, 0x03 | 0x40);
  EXPECT_TRUE(line_->BreakOn());
  Out(3, 0x03 | 0x40);  // no second break while one lasts
  Out(3, 0x03);
  EXPECT_FALSE(line_->BreakOn());
  EXPECT_EQ(line_->Breaks(), 1);
  // A line closed in a break does not stay in it.
  Out(3, 0x43);
  machine_.serial.CloseHostLine(1);
  EXPECT_FALSE(line_->BreakOn());
  EXPECT_EQ(line_->Breaks(), 2);
}

TEST(TtyBreak, APtyTakesTheBreakCallsAClosedLineRefusesThem) {
  const PtyPair pty;
  ASSERT_TRUE(pty.opened);
  TtySerialLine line(pty.device);
  EXPECT_FALSE(line.SetBreak(true));
  std::string error;
  ASSERT_TRUE(line.Open(error)) << error;
  EXPECT_TRUE(line.SetBreak(true));
  EXPECT_TRUE(line.SetBreak(false));
  line.Close();
}

TEST_F(SerialKeepingTest, AParkedLineKeepsWhatArrivesAndTheRegistersNoLongerReachIt) {
  ASSERT_TRUE(Open());
  Divisor(12);
  Out(4, 0x0B);
  machine_.serial.ParkHostLine(1);
  EXPECT_TRUE(Uart().Parked());
  EXPECT_FALSE(machine_.serial.AnyOpen());
  const int configures = line_->Configures();
  // A driver putting the chip back as it found it.
  Divisor(1, 0x00);
  Out(4, 0x00);
  EXPECT_EQ(line_->Configures(), configures);
  EXPECT_EQ(line_->Format().baud, 9600u);
  EXPECT_TRUE(line_->Dtr());
  line_->PeerSend({'o', 'k', '\r'});
  machine_.Poll();
  EXPECT_EQ(In(5) & 0x01, 0);  // nothing for the chip
  EXPECT_EQ(machine_.serial.TakeBacklog(1), (std::vector<uint8_t>{'o', 'k', '\r'}));
  EXPECT_TRUE(machine_.serial.TakeBacklog(1).empty());
  // The next driver takes the line up as it is: no second open.
  ASSERT_TRUE(Open());
  EXPECT_FALSE(Uart().Parked());
  EXPECT_EQ(line_->Opens(), 1);
  line_->PeerSend('x');
  EXPECT_EQ(In(5) & 0x01, 0x01);
  EXPECT_EQ(In(0), 'x');
}

TEST_F(SerialKeepingTest, TheBacklogKeepsTheNewestBytes) {
  ASSERT_TRUE(Open());
  machine_.serial.ParkHostLine(1);
  std::vector<uint8_t> sent(Uart8250::kBacklogBytes + 100);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7);
  line_->PeerSend(sent);
  machine_.Poll();
  const std::vector<uint8_t> kept = machine_.serial.TakeBacklog(1);
  EXPECT_EQ(kept, std::vector<uint8_t>(sent.begin() + 100, sent.end()));
}

TEST_F(SerialKeepingTest, AParkedLineWhoseFarEndWentIsClosed) {
  ASSERT_TRUE(Open());
  machine_.serial.ParkHostLine(1);
  line_->PeerHangUp();
  machine_.Poll();
  EXPECT_FALSE(line_->IsOpen());
  EXPECT_FALSE(Uart().Parked());
  std::string error;
  EXPECT_TRUE(machine_.serial.OpenHostLine(1, error));
  EXPECT_EQ(line_->Opens(), 2);
}

TEST(TtyGone, AWriteToADeviceThatWentIsAHangUp) {
  PtyPair pty;
  ASSERT_TRUE(pty.opened);
  TtySerialLine line(pty.device);
  std::string error;
  ASSERT_TRUE(line.Open(error)) << error;
  close(pty.master);
  pty.master = -1;
  // No read yet: the failed write alone tells.
  line.Put('x');
  line.Flush();
  EXPECT_TRUE(line.HungUp());
  line.Close();
  // The node went with its master: the device is not there to reopen.
  EXPECT_FALSE(line.Open(error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(SerialTransportFactory, ARegisteredNameGetsItsMakersTransportAnyOtherATty) {
  RegisterSerialTransport("board-x", [](const std::string& device) {
    return std::make_unique<MemorySerialLine>("made for " + device);
  });
  EXPECT_EQ(MakeSerialTransport("board-x")->Name(), "made for board-x");
  auto tty = MakeSerialTransport("/dev/ttyUSB7");
  EXPECT_NE(dynamic_cast<TtySerialLine*>(tty.get()), nullptr);
  EXPECT_EQ(tty->Name(), "/dev/ttyUSB7");
  Machine machine{MachineConfig{}};
  machine.serial.SetDevice(2, "board-x");
  EXPECT_EQ(machine.serial.Port(2).Transport()->Name(), "made for board-x");
  RegisterSerialTransport("board-x", nullptr);
  EXPECT_NE(dynamic_cast<TtySerialLine*>(MakeSerialTransport("board-x").get()), nullptr);
}

}  // namespace
}  // namespace veltrane::platform
