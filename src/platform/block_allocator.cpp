/*
 * Keeps only the free ranges, as a map from offset to size; blocks in use are not recorded, so the
 * caller must bring back each block's size. Allocating and growing take from the front of a free
 * range, and releasing merges with the neighbours on both sides, so two free ranges never touch.
 * Resize relies on that: the space right after a block is a single entry or none.
 */
#include "platform/block_allocator.h"

#include <algorithm>

namespace veltrane::platform {

std::optional<uint32_t> BlockAllocator::Allocate(uint32_t size) {
  if (size == 0) return std::nullopt;
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < size) continue;
    const uint32_t offset = it->first;
    const uint32_t rest = it->second - size;
    free_.erase(it);
    if (rest > 0) free_[offset + size] = rest;
    return offset;
  }
  return std::nullopt;
}

bool BlockAllocator::Release(uint32_t offset, uint32_t size) {
  // Comparing with capacity_ - offset instead of adding offset and size keeps a huge size from
  // wrapping around 32 bits and passing.
  if (size == 0 || offset > capacity_ || size > capacity_ - offset) return false;
  // The range must not overlap a free block.
  auto next = free_.lower_bound(offset);
  if (next != free_.end() && next->first < offset + size) return false;
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second > offset) return false;
  }
  uint32_t start = offset;
  uint32_t length = size;
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == offset) {
      start = prev->first;
      length += prev->second;
      free_.erase(prev);
    }
  }
  // With 0..15 and 32..47 free, releasing 16..31 has joined the left range above and joins the
  // right one here, leaving one entry at 0 of 48 bytes.
  next = free_.find(offset + size);
  if (next != free_.end()) {
    length += next->second;
    free_.erase(next);
  }
  free_[start] = length;
  return true;
}

bool BlockAllocator::Resize(uint32_t offset, uint32_t oldSize, uint32_t newSize) {
  if (newSize == oldSize) return true;
  if (newSize < oldSize) return Release(offset + newSize, oldSize - newSize);
  auto it = free_.find(offset + oldSize);
  const uint32_t extra = newSize - oldSize;
  if (it == free_.end() || it->second < extra) return false;
  const uint32_t rest = it->second - extra;
  free_.erase(it);
  if (rest > 0) free_[offset + newSize] = rest;
  return true;
}

uint32_t BlockAllocator::TotalFree() const {
  uint32_t total = 0;
  for (const auto& [offset, size] : free_) total += size;
  return total;
}

uint32_t BlockAllocator::LargestFree() const {
  uint32_t largest = 0;
  for (const auto& [offset, size] : free_) largest = std::max(largest, size);
  return largest;
}

}  // namespace veltrane::platform
