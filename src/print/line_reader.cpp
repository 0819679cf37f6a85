#include "print/line_reader.h"

#include "platform/machine.h"

namespace veltrane::print {

namespace {
constexpr int kEnd = -1;
constexpr int kError = -2;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
}  // namespace

int LineReader::Peek() {
  if (failed_) return kError;
  if (next_ == size_) {
    next_ = size_ = 0;
    uint32_t got = 0;
    if (platform::Machine::Current().dos.Read(handle_, buffer_.data(),
                                              static_cast<uint32_t>(buffer_.size()), got) != 0) {
      failed_ = true;
      return kError;
    }
    size_ = got;
    if (size_ == 0) return kEnd;
  }
  return buffer_[next_];
}

bool LineReader::AtEnd() { return Peek() < 0; }

bool LineReader::Read(std::string& piece, bool& lineEnded) {
  piece.clear();
  lineEnded = true;
  for (;;) {
    const int c = Peek();
    if (c == kError) return false;
    if (c == kEnd) return true;
    if (c == kCr || c == kLf) {
      ++next_;
      if (c == kCr && Peek() == kLf) ++next_;
      return !failed_;
    }
    if (piece.size() == kMaxPiece) {
      lineEnded = false;
      return true;
    }
    piece += static_cast<char>(c);
    ++next_;
  }
}

}  // namespace veltrane::print
