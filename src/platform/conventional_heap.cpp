/*
 * Hands out pointers into one arena while a BlockAllocator does the bookkeeping in offsets from
 * its start. Allocate and Release adjust the size alike, so the two always agree on a block's
 * extent.
 */
#include "platform/conventional_heap.h"

#include <new>

namespace veltrane::platform {

// A capacity of 100 gives 96 usable bytes and an arena of 104; the spare granule keeps the arena's
// size above zero even for a capacity below 8.
ConventionalHeap::ConventionalHeap(uint32_t capacityBytes)
    : arena_(capacityBytes / kGranule * kGranule + kGranule),
      allocator_(capacityBytes / kGranule * kGranule) {
  if (arena_.data() == nullptr) throw std::bad_alloc();
}

void* ConventionalHeap::Allocate(uint32_t size) {
  if (size == 0) size = 1;
  const auto offset = allocator_.Allocate(Round(size));
  return offset ? arena_.data() + *offset : nullptr;
}

void ConventionalHeap::Release(void* block, uint32_t size) {
  if (!block || !Owns(block)) return;
  if (size == 0) size = 1;
  const auto offset = static_cast<uint32_t>(static_cast<uint8_t*>(block) - arena_.data());
  allocator_.Release(offset, Round(size));
}

bool ConventionalHeap::Owns(const void* p) const {
  const auto* b = static_cast<const uint8_t*>(p);
  return b >= arena_.data() && b < arena_.data() + allocator_.Capacity();
}

}  // namespace veltrane::platform
