// Host memory for an extended-memory block: whole pages mapped from the
// host system, zero until written and handed back when the block goes.
// Large blocks cost neither a fill on allocation nor the C heap's
// bookkeeping on release.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrane::platform {

class PageBlock {
 public:
  PageBlock() = default;
  // `size` zero bytes; throws std::bad_alloc when the host has no room.
  explicit PageBlock(size_t size);
  ~PageBlock();
  PageBlock(PageBlock&& other) noexcept;
  PageBlock& operator=(PageBlock&& other) noexcept;
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release();
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace veltrane::platform
