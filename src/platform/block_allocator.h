// First-fit allocation of blocks inside a bounded address range, with
// coalescing on release. Conventional memory and extended memory both use it,
// so their "largest free block" figures are the real ones, fragmentation and all.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace veltrane::platform {

class BlockAllocator {
 public:
  explicit BlockAllocator(uint32_t capacity) : capacity_(capacity) {
    if (capacity > 0) free_[0] = capacity;
  }

  std::optional<uint32_t> Allocate(uint32_t size);
  // Releases [offset, offset + size); false when that range is not in use.
  bool Release(uint32_t offset, uint32_t size);
  // Grows or shrinks the block in place when the space after it allows.
  bool Resize(uint32_t offset, uint32_t oldSize, uint32_t newSize);

  uint32_t Capacity() const { return capacity_; }
  uint32_t TotalFree() const;
  uint32_t LargestFree() const;

 private:
  uint32_t capacity_;
  std::map<uint32_t, uint32_t> free_;  // offset -> size
};

}  // namespace veltrane::platform
