#include "comm/uart_driver.h"

#include "platform/machine.h"

namespace veltrane::comm {

namespace {

constexpr ComPort kPorts[4] = {
    {0x3F8, 4, 0x0C, 0x10},
    {0x2F8, 3, 0x0B, 0x08},
    {0x3E8, 4, 0x0C, 0x10},
    {0x2E8, 3, 0x0B, 0x08},
};

constexpr int kRbr = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6;
constexpr uint8_t kCarrier = 0x80;
constexpr uint8_t kDlab = 0x80;
constexpr uint8_t kBreakBit = 0x40;
constexpr uint8_t kDtr = 0x01, kRts = 0x02;
constexpr uint8_t kTransmitterIdle = 0x60;  // holding register and shift register empty
constexpr uint8_t kIdReceive = 4, kIdTransmit = 2;
constexpr uint16_t kPicCommand = 0x20, kPicMask = 0x21;
constexpr uint8_t kEoi = 0x20;

platform::Machine& M() { return platform::Machine::Current(); }

// The port number in 1..4; anything else is COM1.
int Com(int port) { return (port >= 1 && port <= 4) ? port : 1; }

uint16_t Advance(uint16_t position, uint16_t size) {
  return position >= size ? 1 : static_cast<uint16_t>(position + 1);
}

}  // namespace

const ComPort& ComPortFor(int com) { return kPorts[Com(com) - 1]; }

UartDriver& TheUartDriver() {
  static UartDriver driver;
  return driver;
}

UartDriver::~UartDriver() {
  if (platform::Machine::HasCurrent()) StopLine();
}

uint16_t UartDriver::DivisorFor(int32_t baud) {
  if (baud <= 0) baud = 1;
  const int32_t d = 115200 / baud;
  return static_cast<uint16_t>(d == 0 ? 1 : d);
}

uint8_t UartDriver::LineControlFor(int16_t dataBits, int16_t stopBits, char parity) {
  int v = (dataBits - 5) + (stopBits - 1) * 4;
  if (parity == 'E') v += 0x18;
  if (parity == 'O') v += 0x08;
  return static_cast<uint8_t>(v);
}

uint8_t UartDriver::In(int offset) const {
  return M().ports.In(static_cast<uint16_t>(ComPortFor(activePort).base + offset));
}

void UartDriver::Out(int offset, uint8_t value) const {
  M().ports.Out(static_cast<uint16_t>(ComPortFor(activePort).base + offset), value);
}

void UartDriver::ResetReceiveRing() {
  rxWrite = 1;
  rxRead = 1;
  rxCount = 0;
}

void UartDriver::ResetSendRing() {
  txRead = 1;
  txWrite = 1;
  txCount = 0;
}

void UartDriver::OpenLine(int32_t baud, int16_t stopBits, int16_t dataBits, char parity) {
  if (lineSet) return;
  activePort = static_cast<uint16_t>(TheCommSettings.line.linePort);
  // The host line runs at the rate asked for, the chip at its divisor.
  M().serial.Port(Com(activePort)).SetRateHint(baud > 0 ? static_cast<uint32_t>(baud) : 0);
  savedLineControl = In(kLcr);
  Out(kLcr, static_cast<uint8_t>(savedLineControl | kDlab));
  savedDivisorLow = In(0);
  savedDivisorHigh = In(1);
  const uint16_t divisor = DivisorFor(baud);
  Out(1, static_cast<uint8_t>(divisor >> 8));
  Out(0, static_cast<uint8_t>(divisor & 0xFF));
  Out(kLcr, LineControlFor(dataBits, stopBits, parity));
  lineSet = 1;
}

void UartDriver::CloseLine() {
  if (!lineSet) return;
  Out(kLcr, static_cast<uint8_t>(In(kLcr) | kDlab));
  Out(1, savedDivisorHigh);
  Out(0, savedDivisorLow);
  Out(kLcr, savedLineControl);
  lineSet = 0;
}

bool UartDriver::InstallDriver(std::string* error) {
  if (driverInstalled) return true;
  if (activePort == 0) activePort = static_cast<uint16_t>(TheCommSettings.line.linePort);
  platform::Machine& m = M();
  const int com = Com(activePort);
  std::string reason;
  if (!m.serial.OpenHostLine(com, reason)) {
    if (error) *error = PortName() + ": " + reason;
    return false;
  }
  const ComPort& p = ComPortFor(activePort);
  // A ring that cannot be had stays null; the handler then stores nothing.
  rxSize = TheCommSettings.line.rxSize;
  txSize = TheCommSettings.line.txSize;
  rxRing = rxSize ? static_cast<uint8_t*>(m.heap.Allocate(rxSize)) : nullptr;
  txRing = txSize ? static_cast<uint8_t*>(m.heap.Allocate(txSize)) : nullptr;
  savedVector = m.vectors.Get(p.vector);
  m.vectors.Set(p.vector, [this](platform::Registers& regs) { Handler(regs); });
  savedPicMask = m.ports.In(kPicMask);
  savedInterruptEnable = In(kIer);
  savedModemControl = In(kMcr);
  m.ports.Out(kPicMask, static_cast<uint8_t>(savedPicMask & ~p.maskBit));
  Out(kLcr, static_cast<uint8_t>(In(kLcr) & ~kDlab));
  Out(kIer, 0x03);
  Out(kMcr, 0x0B);
  In(kIir);
  driverInstalled = 1;
  return true;
}

void UartDriver::RemoveDriver(bool keepListening) {
  if (!driverInstalled) return;
  platform::Machine& m = M();
  const ComPort& p = ComPortFor(activePort);
  m.ports.Out(kPicMask, savedPicMask);
  Out(kLcr, static_cast<uint8_t>(In(kLcr) & ~kDlab));
  Out(kIer, savedInterruptEnable);
  Out(kMcr, savedModemControl);
  m.vectors.Set(p.vector, savedVector);
  savedVector = nullptr;
  In(kIir);
  FreeRings();
  if (keepListening)
    m.serial.ParkHostLine(Com(activePort));
  else
    m.serial.CloseHostLine(Com(activePort));
  driverInstalled = 0;
}

void UartDriver::FreeRings() {
  platform::Machine& m = M();
  if (rxRing) m.heap.Release(rxRing, rxSize);
  if (txRing) m.heap.Release(txRing, txSize);
  rxRing = txRing = nullptr;
}

uint8_t UartDriver::ReceiveByte() {
  if (rxCount == 0 || !rxRing) return 0;
  const uint8_t b = rxRing[rxRead - 1];
  rxRead = Advance(rxRead, rxSize);
  --rxCount;
  return b;
}

bool UartDriver::SendByte(uint8_t b) {
  platform::BiosKeyboard& keyboard = M().keyboard;
  for (;;) {
    if (TrySendByte(b)) return false;
    // Asking the keyboard is also what lets the machine move the line on.
    if (keyboard.KeyWaiting() && (keyboard.ReadKey() & 0xFF) == kEsc) return true;
  }
}

bool UartDriver::TrySendByte(uint8_t b) {
  if ((In(kLsr) & kTransmitterIdle) != kTransmitterIdle) return false;
  Out(kRbr, b);
  return true;
}

bool UartDriver::CarrierLost() const { return driverInstalled && !(In(kMsr) & kCarrier); }

bool UartDriver::StartLine(std::string& error) { return StartLine(error, TheCommSettings.line); }

bool UartDriver::StartLine(std::string& error, const LineSettings& line) {
  ResetReceiveRing();
  ResetSendRing();
  OpenLine(line.lineBaud, line.lineStopBits, line.lineDataBits, line.lineParity);
  if (InstallDriver(&error)) return true;
  CloseLine();
  return false;
}

void UartDriver::StopLine() {
  RemoveDriver();
  CloseLine();
}

void UartDriver::ReleaseLine() {
  RemoveDriver(true);
  CloseLine();
}

void UartDriver::SetBreak(bool on) {
  if (!driverInstalled) return;
  const uint8_t lcr = In(kLcr);
  Out(kLcr, static_cast<uint8_t>(on ? (lcr | kBreakBit) : (lcr & ~kBreakBit)));
}

void UartDriver::SetModemLines(bool dtr, bool rts) {
  if (!driverInstalled) return;
  uint8_t mcr = static_cast<uint8_t>(In(kMcr) & ~(kDtr | kRts));
  if (dtr) mcr |= kDtr;
  if (rts) mcr |= kRts;
  Out(kMcr, mcr);
}

bool UartDriver::Dtr() const { return driverInstalled && (In(kMcr) & kDtr); }
bool UartDriver::Rts() const { return driverInstalled && (In(kMcr) & kRts); }

std::string UartDriver::PortName() const {
  const int com = Com(activePort ? activePort : TheCommSettings.line.linePort);
  const platform::SerialTransport* t = M().serial.Port(com).Transport();
  return "COM" + std::to_string(com) + (t ? ": " + t->Name() : std::string());
}

std::vector<uint8_t> UartDriver::TakeBacklog() const {
  const int com = Com(TheCommSettings.line.linePort);
  return M().serial.TakeBacklog(com);
}

void UartDriver::Handler(platform::Registers& regs) {
  const uint8_t id = In(kIir) & 7;
  if (id == kIdReceive) {
    // A full ring leaves the byte in the UART.
    if (rxRing && rxCount < rxSize) {
      rxRing[rxWrite - 1] = In(kRbr);
      rxWrite = Advance(rxWrite, rxSize);
      ++rxCount;
    }
  } else if (id == kIdTransmit) {
    if (txRing && txCount > 0) {
      Out(kRbr, txRing[txRead - 1]);
      txRead = Advance(txRead, txSize);
      --txCount;
    }
  }
  if (chainOldHandler && savedVector) {
    const platform::InterruptHandler previous = savedVector;
    previous(regs);
  }
  M().ports.Out(kPicCommand, kEoi);
}

}  // namespace veltrane::comm
