#include "platform/zeroed_block.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace veltrane::platform {

ZeroedBlock::ZeroedBlock(size_t size) : size_(size) {
  if (size == 0) return;
  data_ = static_cast<uint8_t*>(std::calloc(size, 1));
  if (data_ == nullptr) throw std::bad_alloc();
}

ZeroedBlock::~ZeroedBlock() { Release(); }

ZeroedBlock::ZeroedBlock(ZeroedBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedBlock& ZeroedBlock::operator=(ZeroedBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ZeroedBlock::Release() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace veltrane::platform
