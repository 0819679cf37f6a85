// Host memory for an extended-memory block, zero until written. It comes
// from calloc, whose fresh pages from the host system need no fill, so a
// large block costs nothing until it is used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrane::platform {

class ZeroedBlock {
 public:
  ZeroedBlock() = default;
  // `size` zero bytes; throws std::bad_alloc when the host has no room.
  explicit ZeroedBlock(size_t size);
  ~ZeroedBlock();
  ZeroedBlock(ZeroedBlock&& other) noexcept;
  ZeroedBlock& operator=(ZeroedBlock&& other) noexcept;
  ZeroedBlock(const ZeroedBlock&) = delete;
  ZeroedBlock& operator=(const ZeroedBlock&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release();
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace veltrane::platform
