#include "platform/serial_ports.h"

#include <vector>

#include "platform/serial_transport_factory.h"

namespace veltrane::platform {

namespace {
constexpr uint16_t kBases[SerialPorts::kPorts] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint8_t kIrqs[SerialPorts::kPorts] = {4, 3, 4, 3};
}  // namespace

uint16_t SerialPorts::BasePort(int com) { return kBases[com - 1]; }
uint8_t SerialPorts::Irq(int com) { return kIrqs[com - 1]; }
std::string SerialPorts::DefaultDevice(int com) { return "/dev/ttyS" + std::to_string(com - 1); }

SerialPorts::SerialPorts(Ports& ports, Pic8259& pic, InterruptVectors& vectors)
    : pic_(pic), vectors_(vectors), ports_(ports) {
  for (int com = 1; com <= kPorts; ++com) {
    uarts_[com - 1] = std::make_unique<Uart8250>(BasePort(com), Irq(com));
    ports_.Map(BasePort(com), static_cast<uint16_t>(BasePort(com) + 7), uarts_[com - 1].get());
    SetDevice(com, DefaultDevice(com));
  }
}

SerialPorts::~SerialPorts() {
  for (int com = 1; com <= kPorts; ++com) {
    ports_.Unmap(BasePort(com), static_cast<uint16_t>(BasePort(com) + 7));
    Port(com).CloseHost();
  }
}

void SerialPorts::SetDevice(int com, const std::string& device) {
  Attach(com, MakeSerialTransport(device));
}

void SerialPorts::Attach(int com, std::unique_ptr<SerialTransport> transport) {
  Port(com).SetTransport(std::move(transport));
}

bool SerialPorts::OpenHostLine(int com, std::string& error) { return Port(com).OpenHost(error); }

void SerialPorts::CloseHostLine(int com) { Port(com).CloseHost(); }

void SerialPorts::ParkHostLine(int com) { Port(com).ParkHost(); }

std::vector<uint8_t> SerialPorts::TakeBacklog(int com) {
  Port(com).ListenParked();
  return Port(com).TakeBacklog();
}

bool SerialPorts::AnyOpen() const {
  for (const auto& u : uarts_)
    if (u->Live()) return true;
  return false;
}

// One interrupt per UART and round while the handlers keep clearing their
// causes. A cause the handler leaves standing (a full receive ring leaves
// the byte in the UART) is asked about again at the next poll, as a level
// that is still up: the byte is neither lost nor does it stall the line.
int SerialPorts::Deliver() {
  int delivered = 0;
  std::array<bool, kPorts> stuck{};
  for (bool any = true; any && delivered < kMaxDeliveries;) {
    any = false;
    for (int i = 0; i < kPorts && delivered < kMaxDeliveries; ++i) {
      Uart8250& u = *uarts_[i];
      if (stuck[i] || !u.IrqAsserted() || !pic_.MayRaise(u.Irq())) continue;
      const uint64_t acks = u.Acknowledgements();
      pic_.Acknowledge(u.Irq());
      Registers regs;
      // Without a handler the BIOS's default one ends the interrupt.
      if (!vectors_.Raise(static_cast<uint8_t>(Pic8259::kFirstVector + u.Irq()), regs))
        pic_.EndOfInterrupt();
      ++delivered;
      if (u.Acknowledgements() == acks)
        stuck[i] = true;
      else
        any = true;
    }
  }
  return delivered;
}

void SerialPorts::Service() {
  bool busy = false;
  // Output the host cannot take yet is no work for now: the wait below
  // wakes as soon as the line takes more, so a stalled transmitter does
  // not spin the processor while the line still has plenty queued.
  for (auto& u : uarts_) {
    u->FlushHost();
    u->ListenParked();
  }
  Deliver();
  uint64_t bytes = 0;
  for (auto& u : uarts_) {
    bytes += u->BytesMoved();
    if (u->Live() && u->Transport()->Readable()) busy = true;
  }
  moved_[movedAt_] = bytes - bytesSeen_;
  movedAt_ = (movedAt_ + 1) % moved_.size();
  bytesSeen_ = bytes;
  uint64_t recent = 0;
  for (uint64_t n : moved_) recent += n;
  busy_ = busy || recent > 1;
}

bool SerialPorts::AddWaitHandles(std::vector<WaitHandle>& handles) {
  for (auto& u : uarts_) {
    SerialTransport* t = u->Transport();
    if (!t || !t->IsOpen()) continue;
    if (t->Readable()) return true;
    const bool sending = u->FlushHost();
    if (t->WaitHandle() >= 0) handles.push_back({t->WaitHandle(), true, sending, true});
  }
  return false;
}

}  // namespace veltrane::platform
