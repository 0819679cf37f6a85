// Extended-memory blocks for bulk data (font, saved screens, editor lines):
// detection, free space, allocation, release, moves and loading a file.
#pragma once

#include <cstdint>
#include <string>

namespace veltrane::screen {

// 1 when an XMS driver of version 2.00 or later answered at start-up.
extern uint8_t XmsPresent;

bool XmsDetect();
uint16_t XmsLargestFree();       // KB
uint16_t XmsAlloc(uint16_t kb);  // handle, 0 on failure
uint8_t XmsFree(uint16_t handle);
// Handle 0 names conventional memory: its offset is then a host address.
// The length must be even.
void XmsMove(uint32_t destOffset, uint16_t destHandle, uint32_t sourceOffset, uint16_t sourceHandle,
             uint32_t length);
// Conventional-memory sides spelt out.
void XmsMoveToXms(uint16_t handle, uint32_t offset, const void* source, uint32_t length);
void XmsMoveFromXms(void* dest, uint16_t handle, uint32_t offset, uint32_t length);
// A new block holding the file's bytes from `start` to its end, or 0.
uint16_t XmsLoadFile(const std::string& name, uint32_t start);

}  // namespace veltrane::screen
