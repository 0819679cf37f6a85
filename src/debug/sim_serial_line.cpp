#include "debug/sim_serial_line.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/serial_transport_factory.h"
#include "sim11/mcu.h"
#include "sim11/register_block.h"

namespace veltrane::debug {

namespace {

// The COM port's transport: the PC side of the wire.
class SimulatedLine final : public platform::SerialTransport {
 public:
  bool Open(std::string&) override {
    SciWire::The().Open();
    open_ = true;
    return true;
  }
  void Close() override {
    if (open_) SciWire::The().Close();
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  std::string Name() const override { return "sim (the simulated 68HC11's SCI)"; }
  void Configure(const platform::LineFormat& format) override { SciWire::The().Configure(format); }
  void SetModemLines(bool, bool) override {}
  bool Readable() override { return SciWire::The().Readable(); }
  bool Take(uint8_t& byte) override { return SciWire::The().Take(byte); }
  bool Writable() override { return SciWire::The().Writable(); }
  void Put(uint8_t byte) override { SciWire::The().Put(byte); }
  bool Flush() override { return false; }

 private:
  bool open_ = false;
};

// SCCR1's M bit: frames of nine data bits.
constexpr uint8_t kNineBits = 0x10;

bool Level(const std::vector<bool>& levels, double at, double txBit) {
  const auto i = static_cast<size_t>(at / txBit);
  return i < levels.size() ? levels[i] : true;
}

}  // namespace

void RegisterSimulatedLine() {
  platform::RegisterSerialTransport(kSimulatedLineName, [](const std::string&) {
    return std::make_unique<SimulatedLine>();
  });
}

bool IsSimulatedLine(int com) {
  if (com < 1 || com > platform::SerialPorts::kPorts) return false;
  return dynamic_cast<const SimulatedLine*>(
             platform::Machine::Current().serial.Port(com).Transport()) != nullptr;
}

std::vector<bool> FrameLevels(uint16_t data, int dataBits, platform::Parity parity, int stopBits) {
  std::vector<bool> levels{false};
  int ones = 0;
  for (int i = 0; i < dataBits; ++i) {
    const bool bit = (data >> i) & 1;
    ones += bit ? 1 : 0;
    levels.push_back(bit);
  }
  if (parity != platform::Parity::kNone)
    levels.push_back(parity == platform::Parity::kEven ? (ones & 1) != 0 : (ones & 1) == 0);
  for (int i = 0; i < stopBits; ++i) levels.push_back(true);
  return levels;
}

Sampled SampleFrame(const std::vector<bool>& levels, double txBit, double rxBit, int dataBits,
                    bool parity) {
  Sampled s;
  const auto sample = [&](int bit) {
    const double at = (bit + 0.5) * rxBit;
    // Within a sixteenth of a bit of the sender's edge the samples disagree.
    const double into = std::fmod(at, txBit) / txBit;
    if (into < 1.0 / 16 || into > 15.0 / 16) s.noise = true;
    return Level(levels, at, txBit);
  };
  for (int i = 0; i < dataBits; ++i)
    if (sample(1 + i)) s.data = static_cast<uint16_t>(s.data | 1u << i);
  const int stop = 1 + dataBits + (parity ? 1 : 0);
  s.framingError = !sample(stop);
  return s;
}

SciWire& SciWire::The() {
  static SciWire wire;
  return wire;
}

void SciWire::Attach(sim11::Mcu* mcu) {
  if (mcu_ != nullptr) mcu_->sci.SetObserver(nullptr);
  mcu_ = mcu;
  lineFree_ = 0;
  if (mcu_ != nullptr) mcu_->sci.SetObserver([this](uint16_t data, uint64_t) { Sent(data); });
}

void SciWire::Close() {
  open_ = false;
  toPc_.clear();
}

double SciWire::PcBitCycles() const {
  const double eclock = mcu_ != nullptr ? static_cast<double>(mcu_->EclockHz()) : 2e6;
  return eclock / std::max<uint32_t>(format_.baud, 1);
}

double SciWire::SciBitCycles() const {
  return static_cast<double>(std::max<uint64_t>(mcu_->sci.BitCycles(), 1));
}

bool SciWire::NineBitFrames() const {
  return (mcu_->chip.Peek(static_cast<uint16_t>(mcu_->chip.RegisterBase() + sim11::reg::kSccr1)) &
          kNineBits) != 0;
}

void SciWire::Put(uint8_t byte) {
  if (mcu_ == nullptr) return;
  const std::vector<bool> levels =
      FrameLevels(byte, format_.dataBits, format_.parity, format_.stopBits);
  const double pcBit = PcBitCycles();
  const double sciBit = SciBitCycles();
  const Sampled seen = SampleFrame(levels, pcBit, sciBit, NineBitFrames() ? 9 : 8, false);
  // The frame starts on the pin at its cycle, however far the chip has
  // run by then.
  const uint64_t start = std::max(mcu_->chip.Cycles(), lineFree_);
  mcu_->SciFrameAt(start, seen.data, seen.noise && std::abs(pcBit - sciBit) > sciBit / 32,
                   seen.framingError);
  lineFree_ = start + static_cast<uint64_t>(std::ceil(pcBit * static_cast<double>(levels.size())));
}

void SciWire::Sent(uint16_t data) {
  if (!open_ || mcu_ == nullptr || toPc_.size() >= kMaxWaiting) return;
  const bool nineBits = (data & 0x100) != 0 || NineBitFrames();
  const std::vector<bool> levels = FrameLevels(data, nineBits ? 9 : 8, platform::Parity::kNone, 1);
  const Sampled seen = SampleFrame(levels, SciBitCycles(), PcBitCycles(), format_.dataBits,
                                   format_.parity != platform::Parity::kNone);
  toPc_.push_back(static_cast<uint8_t>(seen.data));
}

bool SciWire::Take(uint8_t& byte) {
  if (toPc_.empty()) return false;
  byte = toPc_.front();
  toPc_.pop_front();
  return true;
}

}  // namespace veltrane::debug
