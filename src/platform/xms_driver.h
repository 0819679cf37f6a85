// The XMS driver (version 3.00): handles of extended-memory blocks allocated
// in kilobytes, free-space queries and block moves of even length. Handle 0
// in a move names conventional memory, here a host pointer.
#pragma once

#include <cstdint>
#include <map>

#include "platform/block_allocator.h"
#include "platform/zeroed_memory.h"

namespace veltrane::platform {

struct XmsMoveRequest {
  uint32_t length = 0;
  uint16_t sourceHandle = 0;
  uint32_t sourceOffset = 0;
  const void* sourcePointer = nullptr;  // used when sourceHandle is 0
  uint16_t destHandle = 0;
  uint32_t destOffset = 0;
  void* destPointer = nullptr;  // used when destHandle is 0
};

class XmsDriver {
 public:
  // XMS error codes (BL).
  static constexpr uint8_t kOk = 0x00;
  static constexpr uint8_t kOutOfMemory = 0xA0;
  static constexpr uint8_t kNoHandles = 0xA1;
  static constexpr uint8_t kBadHandle = 0xA2;
  static constexpr uint8_t kBadSourceHandle = 0xA3;
  static constexpr uint8_t kBadSourceOffset = 0xA4;
  static constexpr uint8_t kBadDestHandle = 0xA5;
  static constexpr uint8_t kBadDestOffset = 0xA6;
  static constexpr uint8_t kBadLength = 0xA7;

  explicit XmsDriver(uint32_t capacityKb);

  // Interrupt 2Fh, AX = 4300h answers 80h.
  bool Installed() const { return capacityKb_ > 0; }
  uint16_t Version() const { return 0x0300; }  // function 00h

  uint16_t LargestFreeKb() const;  // function 08h, AX
  uint16_t TotalFreeKb() const;    // function 08h, DX
  // Function 09h: the new handle, or 0 with `error` set.
  uint16_t Allocate(uint16_t kb, uint8_t* error = nullptr);
  uint8_t Free(uint16_t handle);             // function 0Ah
  uint8_t Move(const XmsMoveRequest& move);  // function 0Bh
  uint32_t BlockSizeKb(uint16_t handle) const;

 private:
  struct Block {
    uint32_t offsetKb;
    uint32_t sizeKb;
    ZeroedMemory bytes;  // all zero when allocated
  };
  static constexpr size_t kMaxHandles = 128;

  uint32_t capacityKb_;
  BlockAllocator space_;
  std::map<uint16_t, Block> blocks_;
  uint16_t nextHandle_ = 1;
};

}  // namespace veltrane::platform
