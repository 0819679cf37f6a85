#include "comm/bootstrap_window.h"

#include <cstdio>

#include "comm/transfer_status.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "views/commands.h"

namespace veltrane::comm {

namespace {

platform::Machine& M() { return platform::Machine::Current(); }

std::string Hex2(unsigned v) {
  char t[4];
  std::snprintf(t, sizeof t, "%02X", v & 0xFF);
  return t;
}

std::string Address(size_t a) {
  char t[8];
  std::snprintf(t, sizeof t, "$%04X", static_cast<unsigned>(a & 0xFFFF));
  return t;
}

}  // namespace

std::vector<uint8_t> BootstrapWindow::LoadedImage(std::vector<uint8_t> image, uint8_t chipChoice) {
  const size_t ram = static_cast<size_t>(BootRamBytes(chipChoice));
  if (chipChoice == 1 && image.size() < ram) image.resize(ram, 0);
  if (image.size() > ram) image.resize(ram);
  return image;
}

LineSettings BootstrapWindow::BootLine() {
  LineSettings line = TheCommSettings.line;
  line.lineBaud = BootBaud(TheCommSettings.boot.crystalKhz);
  line.lineDataBits = 8;
  line.lineStopBits = 1;
  line.lineParity = 'N';
  return line;
}

BootstrapWindow::BootstrapWindow(const std::string& name, std::vector<uint8_t> image,
                                 UartDriver& uartDriver)
    : TransferWindow("Bootstrap Load", "File:" + name, uartDriver),
      name_(name),
      image_(std::move(image)) {
  const LineSettings line = BootLine();
  ShowStatus("Bootstrap:" + name_ + LineFields(line));
  if (!StartLine(line)) failed = true;
  lastProgressMs_ = M().Milliseconds();
}

void BootstrapWindow::Fail(const std::string& why) {
  failed = true;
  ShowText(why);
}

void BootstrapWindow::Pass() {
  done = true;
  ShowFraction(1.0);
  ShowText("Loaded " + std::to_string(image_.size()) + " bytes ($0000-" +
           Address(image_.size() - 1) + ")");
}

void BootstrapWindow::HandleEvent(views::Event& e) {
  TransferWindow::HandleEvent(e);
  if (!lineUp || done || failed || e.what != views::evt::kNothing) return;
  if (driver.CarrierLost()) {
    CloseLine();
    Fail(driver.PortName() + ": the device is gone");
    return;
  }
  const uint64_t now = M().Milliseconds();
  if (!syncSent_) {
    // Whatever came before (the loader's break at reset) is no echo.
    driver.ResetReceiveRing();
    if (!driver.TrySendByte(kSync)) return;
    syncSent_ = true;
    lastProgressMs_ = now;
  }
  bool moved = false;
  while (driver.rxCount > 0 && echoed < sent) {
    const uint8_t got = driver.ReceiveByte();
    if (got != image_[echoed]) {
      Fail(Address(echoed) + ": sent " + Hex2(image_[echoed]) + ", echo " + Hex2(got) +
           platform::Gb("; 装入中止"));
      return;
    }
    ++echoed;
    moved = true;
  }
  while (sent < image_.size() && sent - echoed < kWindow && driver.TrySendByte(image_[sent])) {
    ++sent;
    moved = true;
  }
  if (moved) {
    lastProgressMs_ = now;
    ShowFraction(static_cast<double>(echoed) / static_cast<double>(image_.size()));
  }
  if (echoed == image_.size()) {
    Pass();
    return;
  }
  if (echoed < sent && now - lastProgressMs_ > kEchoTimeoutMs)
    Fail(Address(echoed) + ": no echo" + platform::Gb("; 装入中止"));
}

}  // namespace veltrane::comm
