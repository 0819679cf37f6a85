// A host that plays input steps into a machine for tests that drive the
// real modal loops: each mouse step is seen by exactly one mouse read, each
// key step goes into the BIOS buffer once the previous key was taken, and a
// step's check runs when the program asks for that step, i.e. after the
// previous step's event was handled.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/machine.h"

namespace veltrane::test_support {

struct Step {
  enum Kind { kMouse, kKey } kind = kMouse;
  int x = 0, y = 0;
  uint16_t buttons = 0;
  uint16_t key = 0;
  std::function<void()> check;
};

inline Step Mouse(int x, int y, uint16_t buttons, std::function<void()> check = {}) {
  return Step{Step::kMouse, x, y, buttons, 0, std::move(check)};
}
inline Step Key(uint16_t code, std::function<void()> check = {}) {
  return Step{Step::kKey, 0, 0, 0, code, std::move(check)};
}

class StepHost : public platform::Host {
 public:
  void Play(std::vector<Step> steps) { steps_.assign(steps.begin(), steps.end()); }
  bool Done() const { return steps_.empty(); }
  // Set when the program kept asking after the steps ran out; it is then
  // let go with the buttons up and Esc pressed, so that no test hangs.
  bool overran = false;

  void Poll(platform::Machine& m, unsigned /*quietPolls*/) override {
    if (m.keyboard.Pending() != 0 || m.mouse.Reads() == readsAtStep_) return;
    readsAtStep_ = m.mouse.Reads();
    if (steps_.empty()) {
      if (++idle_ > kIdleLimit && !overran) {
        overran = true;
        m.mouse.HostButtons(0);
        m.keyboard.Press(0x011B);
      }
      return;
    }
    Step s = std::move(steps_.front());
    steps_.pop_front();
    if (s.check) s.check();
    if (s.kind == Step::kMouse) {
      m.mouse.HostMove(s.x, s.y);
      m.mouse.HostButtons(s.buttons);
    } else {
      m.keyboard.Press(s.key);
    }
    m.NoteActivity();
  }

 private:
  static constexpr int kIdleLimit = 10000;
  std::deque<Step> steps_;
  uint64_t readsAtStep_ = UINT64_MAX;
  int idle_ = 0;
};

}  // namespace veltrane::test_support
