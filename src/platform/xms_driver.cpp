/*
 * Hands out extended memory blocks by handle, sized in kilobytes, and copies bytes between them
 * and ordinary memory. Each block pairs a range reserved in space_, which the free figures come
 * from, with a zeroed host buffer that holds its bytes. Allocate takes both and Free gives both
 * back, so they must stay in step. Move works on the buffers alone.
 */
#include "platform/xms_driver.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace veltrane::platform {

XmsDriver::XmsDriver(uint32_t capacityKb) : capacityKb_(capacityKb), space_(capacityKb) {}

uint16_t XmsDriver::LargestFreeKb() const {
  // Clamped because the cast would wrap: 70000 KB free would read as 4464 instead of 65535.
  return static_cast<uint16_t>(std::min<uint32_t>(space_.LargestFree(), 0xFFFF));
}

uint16_t XmsDriver::TotalFreeKb() const {
  return static_cast<uint16_t>(std::min<uint32_t>(space_.TotalFree(), 0xFFFF));
}

uint16_t XmsDriver::Allocate(uint16_t kb, uint8_t* error) {
  auto fail = [&](uint8_t code) {
    if (error) *error = code;
    return uint16_t{0};
  };
  if (!Installed()) return fail(kOutOfMemory);
  if (blocks_.size() >= kMaxHandles) return fail(kNoHandles);
  // A zero-sized block is legal in XMS 3.00: it takes a handle and no space.
  std::optional<uint32_t> at = kb == 0 ? std::optional<uint32_t>(0) : space_.Allocate(kb);
  if (!at) return fail(kOutOfMemory);
  ZeroedMemory bytes(static_cast<size_t>(kb) * 1024);
  // The range is already reserved here, so a failed buffer must give it back or that space stays
  // lost.
  if (kb > 0 && bytes.data() == nullptr) {
    space_.Release(*at, kb);
    return fail(kOutOfMemory);
  }
  while (blocks_.count(nextHandle_) || nextHandle_ == 0) ++nextHandle_;
  // Handle 0 is skipped above because Move takes it to mean ordinary memory.
  const uint16_t handle = nextHandle_++;
  blocks_.emplace(handle, Block{*at, kb, std::move(bytes)});
  if (error) *error = kOk;
  return handle;
}

uint8_t XmsDriver::Free(uint16_t handle) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return kBadHandle;
  // A zero-sized block carries offset 0 without having reserved anything.
  if (it->second.sizeKb > 0) space_.Release(it->second.offsetKb, it->second.sizeKb);
  blocks_.erase(it);
  return kOk;
}

uint32_t XmsDriver::BlockSizeKb(uint16_t handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? 0 : it->second.sizeKb;
}

uint8_t XmsDriver::Move(const XmsMoveRequest& m) {
  if (m.length % 2 != 0) return kBadLength;
  const uint8_t* src = nullptr;
  uint8_t* dst = nullptr;
  if (m.sourceHandle == 0) {
    if (!m.sourcePointer) return kBadSourceOffset;
    src = static_cast<const uint8_t*>(m.sourcePointer) + m.sourceOffset;
  } else {
    auto it = blocks_.find(m.sourceHandle);
    if (it == blocks_.end()) return kBadSourceHandle;
    const auto& bytes = it->second.bytes;
    // The first test keeps the unsigned subtraction from wrapping. In a 1 KB block, offset 1000
    // admits 24 bytes but not 26.
    if (m.sourceOffset > bytes.size() || m.length > bytes.size() - m.sourceOffset)
      return kBadSourceOffset;
    src = bytes.data() + m.sourceOffset;
  }
  if (m.destHandle == 0) {
    if (!m.destPointer) return kBadDestOffset;
    dst = static_cast<uint8_t*>(m.destPointer) + m.destOffset;
  } else {
    auto it = blocks_.find(m.destHandle);
    if (it == blocks_.end()) return kBadDestHandle;
    auto& bytes = it->second.bytes;
    if (m.destOffset > bytes.size() || m.length > bytes.size() - m.destOffset)
      return kBadDestOffset;
    dst = bytes.data() + m.destOffset;
  }
  // Both ends may overlap within one block, which memcpy does not allow.
  if (m.length > 0) std::memmove(dst, src, m.length);
  return kOk;
}

}  // namespace veltrane::platform
