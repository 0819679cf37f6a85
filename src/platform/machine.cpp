#include "platform/machine.h"

#include <cassert>
#include <exception>

#include "platform/program_exit.h"
#include "platform/stop_request.h"

namespace veltrane::platform {

namespace {
Machine* current = nullptr;
}

// Port 3C4h selects a sequencer register, 3C5h writes it; only the map mask
// (index 2) matters to the framebuffer.
class Machine::VgaSequencer final : public PortDevice {
 public:
  explicit VgaSequencer(Video& video) : video_(video) {}
  uint8_t In(uint16_t port) override {
    if (port == 0x3C4) return index_;
    return index_ == 2 ? video_.MapMask() : 0;
  }
  void Out(uint16_t port, uint8_t value) override {
    if (port == 0x3C4)
      index_ = value;
    else if (index_ == 2)
      video_.SetMapMask(value);
  }

 private:
  Video& video_;
  uint8_t index_ = 0;
};

static std::unique_ptr<Clock> MakeClock(const MachineConfig& config) {
  if (config.virtualClock) return std::make_unique<VirtualClock>(config.virtualStart);
  return std::make_unique<HostClock>();
}

Machine::Machine(const MachineConfig& config)
    : xms(config.xmsKb),
      heap(config.heapKb * 1024),
      clock_(MakeClock(config)),
      virtualClock_(config.virtualClock ? static_cast<VirtualClock*>(clock_.get()) : nullptr),
      sequencer_(std::make_unique<VgaSequencer>(video)),
      previous_(current),
      keyboard([this] { Poll(); }),
      mouse(config.mouse, Video::kWidth - 1, Video::kHeight - 1, [this] { Poll(); }),
      dos(config.dos, vectors, *clock_) {
  ports.Map(0x3C4, 0x3C5, sequencer_.get());
  if (config.mouse) vectors.Set(kMouseVector, [](Registers&) {});
  current = this;
}

Machine::~Machine() { current = previous_; }

Machine& Machine::Current() {
  assert(current && "no machine");
  return *current;
}

bool Machine::HasCurrent() { return current != nullptr; }

void Machine::Poll() {
  if (!host_ || polling_) return;
  // A host that reads devices itself must not recurse; a host that throws
  // (a script ending the run) must not leave the machine stuck.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{polling_};
  polling_ = true;
  // SIGTERM or SIGHUP arrived: what must not be lost is written, and the
  // run ends as a script's end does, through the program's own unwinding
  // (unless it is unwinding already).
  if (std::uncaught_exceptions() == 0 && PendingStop() != StopCause::kNone) {
    const StopCause stop = TakeStop();
    const int code = Rescue(stop);
    throw ProgramExit(code, StopCauseText(stop));
  }
  ++quietPolls_;
  host_->Poll(*this, quietPolls_);
}

void Machine::CtrlBreak() {
  keyboard.Press(0x0000);
  Registers regs;
  vectors.Raise(kCtrlBreakVector, regs);
}

}  // namespace veltrane::platform
