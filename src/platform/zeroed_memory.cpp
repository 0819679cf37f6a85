#include "platform/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <utility>

namespace veltrane::platform {

namespace {

// Fresh anonymous pages, `length` of them aligned to a huge page: the
// mapping is made one huge page longer and the ragged ends are given back.
uint8_t* MapAligned(size_t length) {
  const size_t over = length + ZeroedMemory::kHugePage;
  void* raw = mmap(nullptr, over, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + ZeroedMemory::kHugePage - 1) & ~(ZeroedMemory::kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (start + over > aligned + length)
    munmap(reinterpret_cast<void*>(aligned + length), start + over - (aligned + length));
  return reinterpret_cast<uint8_t*>(aligned);
}

}  // namespace

ZeroedMemory::ZeroedMemory(size_t size) {
  if (size == 0) return;
  if (size < kPagedFrom) {
    data_ = static_cast<uint8_t*>(std::calloc(size, 1));
  } else {
    const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    data_ = MapAligned(length);
    if (data_ != nullptr) {
      mapped_ = length;
      // Only advice: where the kernel gives no huge pages (or refuses the
      // advice) the block is still zero, page by page as it is touched.
      madvise(data_, length, MADV_HUGEPAGE);
    }
  }
  if (data_ != nullptr) size_ = size;
}

ZeroedMemory::~ZeroedMemory() { Release(); }

ZeroedMemory::ZeroedMemory(ZeroedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void ZeroedMemory::Release() {
  if (data_ == nullptr) return;
  if (mapped_ > 0)
    munmap(data_, mapped_);
  else
    std::free(data_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace veltrane::platform
