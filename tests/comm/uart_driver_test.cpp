// The UART driver against the machine's 8250 and 8259 models over an
// in-memory line: what it writes into the registers and the vector table,
// what it puts back, and its rings.
#include "comm/uart_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/comm_settings.h"
#include "platform/machine.h"
#include "platform/memory_serial_line.h"

namespace veltrane::comm {
namespace {

using platform::MemorySerialLine;

class UartDriverTest : public ::testing::Test {
 protected:
  UartDriverTest() : machine_(platform::MachineConfig{}) {
    InitCommSettings();
    for (int com = 1; com <= 4; ++com) {
      auto line = std::make_unique<MemorySerialLine>("line" + std::to_string(com));
      lines_[com - 1] = line.get();
      machine_.serial.Attach(com, std::move(line));
    }
  }
  ~UartDriverTest() override {
    driver_.StopLine();
    InitCommSettings();
  }
  MemorySerialLine& Line(int com = 3) { return *lines_[com - 1]; }
  uint8_t In(uint16_t port) { return machine_.ports.In(port); }
  void Start() {
    std::string error;
    ASSERT_TRUE(driver_.StartLine(error)) << error;
  }
  // Divisor, as the registers hold it.
  uint16_t Divisor(uint16_t base) {
    const uint8_t lcr = In(base + 3);
    machine_.ports.Out(base + 3, lcr | 0x80);
    const uint16_t d = static_cast<uint16_t>(In(base) | (In(base + 1) << 8));
    machine_.ports.Out(base + 3, lcr);
    return d;
  }

  platform::Machine machine_;
  MemorySerialLine* lines_[4] = {};
  UartDriver driver_;
};

struct LineCase {
  const char* what;
  int32_t baud;
  int16_t dataBits, stopBits;
  char parity;
  uint16_t divisor;
  uint8_t lcr;
};

class DriverLine : public UartDriverTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DriverLine, OpenLineProgramsDivisorAndLineControl) {
  const LineCase& c = GetParam();
  EXPECT_EQ(UartDriver::DivisorFor(c.baud), c.divisor);
  EXPECT_EQ(UartDriver::LineControlFor(c.dataBits, c.stopBits, c.parity), c.lcr);
  driver_.OpenLine(c.baud, c.stopBits, c.dataBits, c.parity);
  EXPECT_EQ(driver_.activePort, 3);
  EXPECT_EQ(In(0x3E8 + 3), c.lcr);  // DLAB cleared
  EXPECT_EQ(Divisor(0x3E8), c.divisor);
  // The port's former state comes back with CloseLine.
  driver_.CloseLine();
  EXPECT_EQ(In(0x3E8 + 3), 0x00);
  EXPECT_EQ(Divisor(0x3E8), 12);
}

INSTANTIATE_TEST_SUITE_P(Uart, DriverLine,
                         ::testing::Values(LineCase{"9600 8N1", 9600, 8, 1, 'N', 12, 0x03},
                                           LineCase{"115200", 115200, 8, 1, 'N', 1, 0x03},
                                           LineCase{"600", 600, 8, 1, 'N', 192, 0x03},
                                           LineCase{"100", 100, 8, 1, 'N', 1152, 0x03},
                                           LineCase{"7 data, 2 stop, even", 9600, 7, 2, 'E', 12,
                                                    0x1E},
                                           LineCase{"8 data, odd", 9600, 8, 1, 'O', 12, 0x0B}));

TEST_F(UartDriverTest, InstallPointsTheVectorAndRemovePutsEverythingBack) {
  bool oldCalled = false;
  machine_.vectors.Set(0x0C, [&](platform::Registers&) { oldCalled = true; });
  const uint8_t mask = In(0x21);
  Start();
  EXPECT_TRUE(Line().IsOpen());
  EXPECT_EQ(Line().Format(), (platform::LineFormat{9600, 8, 1, platform::Parity::kNone}));
  EXPECT_EQ(In(0x21), mask & ~0x10);
  EXPECT_EQ(In(0x3E8 + 1), 0x03);
  EXPECT_EQ(In(0x3E8 + 4), 0x0B);
  EXPECT_TRUE(Line().Dtr());
  EXPECT_TRUE(Line().Rts());
  // A byte on the line reaches the ring through the handler, which chains.
  Line().PeerSend(0x5A);
  machine_.Poll();
  EXPECT_EQ(driver_.rxCount, 1);
  EXPECT_TRUE(oldCalled);
  EXPECT_EQ(driver_.ReceiveByte(), 0x5A);
  EXPECT_EQ(machine_.pic.InService(), 0);  // the handler sent its EOI

  const uint32_t freeBefore = machine_.heap.TotalFree();
  driver_.StopLine();
  EXPECT_EQ(In(0x21), mask);
  EXPECT_EQ(In(0x3E8 + 1), 0x00);
  EXPECT_EQ(In(0x3E8 + 4), 0x00);
  EXPECT_FALSE(Line().IsOpen());
  EXPECT_GT(machine_.heap.TotalFree(), freeBefore);  // both rings freed
  oldCalled = false;
  platform::Registers regs;
  machine_.vectors.Raise(0x0C, regs);
  EXPECT_TRUE(oldCalled);  // the previous handler is back
}

TEST_F(UartDriverTest, InstallTwiceInstallsOnceAndRemoveWithoutInstallDoesNothing) {
  const uint8_t mask = In(0x21);
  driver_.RemoveDriver();
  driver_.CloseLine();
  EXPECT_EQ(In(0x21), mask);
  EXPECT_EQ(Line().Opens(), 0);
  Start();
  EXPECT_TRUE(driver_.InstallDriver());
  EXPECT_EQ(Line().Opens(), 1);
  driver_.StopLine();
  // Saved once: a second install did not save the driver's own values.
  EXPECT_EQ(In(0x21), mask);
  EXPECT_EQ(In(0x3E8 + 4), 0x00);
}

TEST_F(UartDriverTest, ADeviceThatCannotOpenInstallsNothing) {
  Line().FailOpenWith("Permission denied (is the user in the dialout group?)");
  const uint8_t mask = In(0x21);
  std::string error;
  EXPECT_FALSE(driver_.StartLine(error));
  EXPECT_EQ(error, "COM3: line3: Permission denied (is the user in the dialout group?)");
  EXPECT_EQ(driver_.driverInstalled, 0);
  EXPECT_EQ(driver_.lineSet, 0);
  EXPECT_EQ(In(0x21), mask);
  EXPECT_FALSE(machine_.vectors.Hooked(0x0C));
}

TEST_F(UartDriverTest, ReceiveRingOfOneHundredWrapsAndLeavesTheRestOnTheLine) {
  TheCommSettings.line.rxSize = 100;
  Start();
  std::vector<uint8_t> sent;
  for (int i = 0; i < 150; ++i) sent.push_back(static_cast<uint8_t>(i));
  Line().PeerSend(sent);
  machine_.Poll();
  // Full: the rest waits in the line, nothing dropped.
  EXPECT_EQ(driver_.rxCount, 100);
  EXPECT_EQ(driver_.rxWrite, 1);
  EXPECT_EQ(Line().PeerWaiting(), 50u);
  std::vector<uint8_t> got;
  for (int i = 0; i < 60; ++i) got.push_back(driver_.ReceiveByte());
  machine_.Poll();
  EXPECT_EQ(driver_.rxCount, 90);
  EXPECT_EQ(driver_.rxWrite, 51);  // wrapped from 100 to 1 and on
  while (driver_.rxCount > 0) got.push_back(driver_.ReceiveByte());
  EXPECT_EQ(driver_.rxRead, 51);
  EXPECT_EQ(got, sent);
}

TEST_F(UartDriverTest, ReceiveByteOnAnEmptyRingAnswersZeroAndChangesNothing) {
  Start();
  EXPECT_EQ(driver_.ReceiveByte(), 0);
  EXPECT_EQ(driver_.rxCount, 0);
  EXPECT_EQ(driver_.rxRead, 1);
  EXPECT_EQ(driver_.rxWrite, 1);
}

TEST_F(UartDriverTest, AMaskedLineRaisesNoInterrupt) {
  Start();
  machine_.ports.Out(0x21, 0xFF);
  Line().PeerSend({1, 2});
  machine_.Poll();
  EXPECT_EQ(driver_.rxCount, 0);
  EXPECT_EQ(Line().PeerWaiting(), 2u);
}

TEST_F(UartDriverTest, NothingReachesARingOfAnotherPort) {
  Start();
  Line(1).PeerSend(9);  // COM1 shares IRQ 4, but its OUT2 is off
  std::string error;
  ASSERT_TRUE(machine_.serial.OpenHostLine(1, error));
  machine_.Poll();
  EXPECT_EQ(driver_.rxCount, 0);
}

TEST_F(UartDriverTest, SendByteWaitsForTheTransmitterAndEscGivesUp) {
  Start();
  EXPECT_FALSE(driver_.SendByte(0x41));
  EXPECT_EQ(Line().PeerTake(), std::vector<uint8_t>{0x41});
  Line().SetSendRoom(0);            // stalled
  machine_.keyboard.Press(0x1E61);  // 'a' is read and discarded
  machine_.keyboard.Press(0x011B);  // Esc
  EXPECT_TRUE(driver_.SendByte(0x42));
  EXPECT_EQ(machine_.keyboard.Pending(), 0u);
  EXPECT_TRUE(Line().PeerTake().empty());
}

}  // namespace
}  // namespace veltrane::comm
