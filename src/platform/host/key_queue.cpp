#include "platform/host/key_queue.h"

#include "platform/bios_keyboard.h"

namespace veltrane::platform::host {

bool KeyQueue::Feed(BiosKeyboard& keyboard) {
  bool moved = false;
  while (!codes_.empty() && !keyboard.Full()) {
    keyboard.Press(codes_.front());
    codes_.pop_front();
    moved = true;
  }
  return moved;
}

}  // namespace veltrane::platform::host
