// The program's conventional-memory heap: a bounded arena from which the
// bulk allocations go (saved screen images, font rows, line records, ring
// buffers, row caches). Blocks are released with their size, as the DOS-era
// heap wants, and the free figures are true ones.
#pragma once

#include <cstdint>

#include "platform/block_allocator.h"
#include "platform/zeroed_memory.h"

namespace veltrane::platform {

class ConventionalHeap {
 public:
  static constexpr uint32_t kGranule = 8;

  explicit ConventionalHeap(uint32_t capacityBytes);

  // Null when no free block is large enough.
  void* Allocate(uint32_t size);
  // Releases a block with the size it was allocated with; a pointer that does
  // not belong to the heap, or a double release, is ignored.
  void Release(void* block, uint32_t size);

  uint32_t Capacity() const { return allocator_.Capacity(); }
  uint32_t TotalFree() const { return allocator_.TotalFree(); }
  uint32_t LargestFree() const { return allocator_.LargestFree(); }
  bool Owns(const void* p) const;

 private:
  static uint32_t Round(uint32_t size) { return (size + kGranule - 1) / kGranule * kGranule; }

  ZeroedMemory arena_;
  BlockAllocator allocator_;
};

}  // namespace veltrane::platform
