// One 8250/16450 UART at its base port: receive buffer and transmit
// holding register (the divisor latch while DLAB is set), interrupt enable,
// interrupt identification, line control, modem control and line status.
// Received bytes come from the transport only when the program reads the
// receive buffer; line-control, divisor and modem-control writes reach the
// host line. The interrupt request is only a level here: the serial ports
// deliver it through the 8259 at the machine's poll points. The modem
// status shows a board that is there (clear to send, data set ready and
// carrier) while the host line is open and its far end has not hung up; a
// flow-controlled line that holds the board's data back is a busy
// transmitter, not a lost carrier. The delta bits are not modelled. The
// line-control register's break bit holds the host line in a break.
//
// A rate hint from the program lets the host line run at the rate a person
// chose where the divisor can only come near it (7812 baud is divisor 14,
// which the chip runs at 8228): while the divisor is the one the hint
// gives, the host takes the hint. The registers stay as the chip has them.
//
// A parked line stays open on the host after its driver let it go: the
// registers no longer reach it (a driver putting the chip back does not
// reframe it), and what arrives is kept, up to kBacklogBytes (the newest),
// for the next program to take with TakeBacklog.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/ports.h"
#include "platform/serial_transport.h"

namespace veltrane::platform {

namespace uart {
constexpr uint8_t kRbr = 0, kThr = 0, kDll = 0, kIer = 1, kDlm = 1, kIir = 2, kLcr = 3, kMcr = 4,
                  kLsr = 5, kMsr = 6, kScratch = 7;
constexpr uint8_t kIerReceive = 0x01, kIerTransmit = 0x02;
constexpr uint8_t kIirNone = 0x01, kIirTransmit = 0x02, kIirReceive = 0x04;
constexpr uint8_t kLcrDlab = 0x80, kLcrBreak = 0x40;
constexpr uint8_t kMcrDtr = 0x01, kMcrRts = 0x02, kMcrOut2 = 0x08;
constexpr uint8_t kLsrData = 0x01, kLsrThre = 0x20, kLsrTemt = 0x40;
constexpr uint8_t kMsrCts = 0x10, kMsrDsr = 0x20, kMsrDcd = 0x80;
constexpr uint32_t kClock = 115200;  // baud = kClock / divisor
}  // namespace uart

class Uart8250 final : public PortDevice {
 public:
  Uart8250(uint16_t base, uint8_t irq) : base_(base), irq_(irq) {}

  uint16_t Base() const { return base_; }
  uint8_t Irq() const { return irq_; }

  // The host line behind the port (none: the port reads as an idle UART
  // with nothing connected, and bytes written are lost as on a bare port).
  void SetTransport(std::unique_ptr<SerialTransport> transport);
  SerialTransport* Transport() const { return transport_.get(); }
  // Opens the host line and gives it the current format and modem lines.
  bool OpenHost(std::string& error);
  void CloseHost();
  // Leaves the host line open, listening (see above); OpenHost takes it up
  // again as it is. Nothing when it is not open.
  void ParkHost();
  bool Parked() const { return parked_; }
  // Open on the host and not parked: the registers reach the line.
  bool Live() const;
  // What arrived while parked, oldest first; the backlog is empty after.
  std::vector<uint8_t> TakeBacklog();
  // At each poll of a parked line: keeps what arrived, and closes a line
  // whose far end has gone.
  void ListenParked();
  static constexpr size_t kBacklogBytes = 64 * 1024;

  // The rate the program meant (0: none); see above.
  void SetRateHint(uint32_t baud) { rateHint_ = baud; }
  uint32_t RateHint() const { return rateHint_; }

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // The interrupt output: OUT2 set and an enabled condition pending.
  bool IrqAsserted();
  // Counts the register accesses that clear a cause (a receive-buffer read,
  // a transmit write, an identification that reports the transmitter), so
  // the deliverer can tell a handler that left the cause standing.
  uint64_t Acknowledgements() const { return acks_; }
  // Bytes read from the receive buffer and written to the transmitter.
  uint64_t BytesMoved() const { return bytes_; }
  // Moves buffered output on to the host; true while bytes are on their way
  // (the line is busy).
  bool FlushHost();

  // The format the registers describe now.
  LineFormat Format() const;
  uint16_t Divisor() const { return static_cast<uint16_t>(dll_ | (dlm_ << 8)); }

 private:
  uint8_t Identification();
  bool DataReady();
  bool TransmitterFree();
  bool FarEndThere() const;
  void ApplyFormat();
  void ApplyModemLines();
  void ApplyBreak();

  uint16_t base_;
  uint8_t irq_;
  std::unique_ptr<SerialTransport> transport_;
  uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, dll_ = 12, dlm_ = 0, scratch_ = 0;
  bool thrEmptyPending_ = false;  // a transmitter-empty interrupt not yet taken
  bool parked_ = false;
  bool breakOn_ = false;  // what the host line was last told
  uint32_t rateHint_ = 0;
  std::deque<uint8_t> backlog_;
  uint64_t acks_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace veltrane::platform
