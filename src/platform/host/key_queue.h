// Keys the person typed that the BIOS buffer has no room for yet. The
// 15-key type-ahead buffer fills in a moment when keys come faster than the
// program reads them (a paste from a launcher, a burst while a window
// redraws); they wait here, in order, and go on as the buffer empties.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace veltrane::platform {
class BiosKeyboard;
}

namespace veltrane::platform::host {

class KeyQueue {
 public:
  // Queued behind the keys already waiting, so the order holds.
  void Push(uint16_t code) { codes_.push_back(code); }
  // Moves keys into the BIOS buffer while it has room; true when any moved.
  bool Feed(BiosKeyboard& keyboard);
  bool Empty() const { return codes_.empty(); }
  size_t Size() const { return codes_.size(); }
  void Clear() { codes_.clear(); }

 private:
  std::deque<uint16_t> codes_;
};

}  // namespace veltrane::platform::host
