// The interrupt vector table. Handlers are C++ callables that see the CPU
// registers as the interrupt would; getvect/setvect save and restore them.
// Nothing runs on another thread: the machine calls a vector at defined points
// (a DOS call meeting a disk error, a device poll, a Ctrl-Break key).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace veltrane::platform {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  uint16_t flags = 0;
  static constexpr uint16_t kCarry = 0x0001;

  uint8_t al() const { return ax & 0xFF; }
  uint8_t ah() const { return ax >> 8; }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
};

using InterruptHandler = std::function<void(Registers&)>;

enum Vector : uint8_t {
  kCtrlBreakVector = 0x1B,
  kCriticalErrorVector = 0x24,
  kMouseVector = 0x33,
};

class InterruptVectors {
 public:
  InterruptHandler Get(uint8_t vector) const { return table_[vector]; }
  void Set(uint8_t vector, InterruptHandler handler) { table_[vector] = std::move(handler); }
  bool Hooked(uint8_t vector) const { return static_cast<bool>(table_[vector]); }
  // Calls the vector when something is installed there; returns false otherwise.
  bool Raise(uint8_t vector, Registers& regs) const {
    if (!table_[vector]) return false;
    InterruptHandler h = table_[vector];  // a handler may replace itself
    h(regs);
    return true;
  }

 private:
  std::array<InterruptHandler, 256> table_{};
};

}  // namespace veltrane::platform
