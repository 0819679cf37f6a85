// Memory that reads as zero until it is written, without clearing it first:
// small blocks come from calloc, large ones straight from fresh pages of the
// system, aligned and sized in whole huge pages so that a block written in
// full takes a few page faults instead of one for every 4 KB.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrane::platform {

class ZeroedMemory {
 public:
  // From this size on a block gets pages of its own, in whole huge pages.
  static constexpr size_t kPagedFrom = size_t{1} << 20;
  static constexpr size_t kHugePage = size_t{2} << 20;

  ZeroedMemory() = default;
  // `size` zero bytes; empty (data() null, size() 0) when size is 0 or the
  // system has no memory left.
  explicit ZeroedMemory(size_t size);
  ~ZeroedMemory();
  ZeroedMemory(ZeroedMemory&& other) noexcept;
  ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;
  ZeroedMemory(const ZeroedMemory&) = delete;
  ZeroedMemory& operator=(const ZeroedMemory&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release();

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // length of the mapping; 0 when data_ is from calloc
};

}  // namespace veltrane::platform
