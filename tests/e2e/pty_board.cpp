#include "e2e/pty_board.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace veltrane::e2e {

PtyBoard::PtyBoard() {
  char name[128] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  device_ = name;
  // Raw from the start: bytes written before the program opens the slave
  // must not be echoed or translated by the terminal's line discipline.
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
}

PtyBoard::~PtyBoard() {
  Finish();
  close(master_);
  close(slave_);
}

void PtyBoard::Listen(Answer answer) {
  reader_ = std::thread([this, answer = std::move(answer)] {
    std::vector<uint8_t> buf(65536);
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t n = read(master_, buf.data(), buf.size());
      if (n <= 0) continue;
      std::vector<uint8_t> reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.insert(received_.end(), buf.begin(), buf.begin() + n);
        if (answer) reply = answer(received_);
      }
      if (!reply.empty() && write(master_, reply.data(), reply.size()) < 0) break;
    }
  });
}

void PtyBoard::SendInBackground(std::vector<uint8_t> bytes) {
  writer_ = std::thread([this, bytes = std::move(bytes)] {
    size_t done = 0;
    while (done < bytes.size() && !stop_) {
      pollfd p{master_, POLLOUT, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<size_t>(n);
    }
  });
}

std::vector<uint8_t> PtyBoard::Finish() {
  if (reader_.joinable()) {
    // What the program sent last may still be on its way.
    usleep(50000);
  }
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (writer_.joinable()) writer_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

}  // namespace veltrane::e2e
