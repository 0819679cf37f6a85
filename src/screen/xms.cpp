/*
 * Wraps the XMS driver of the current platform machine in plain functions and adds a loader that
 * brings the tail of a file into a new block. The allocation, release and move functions each make
 * one driver call. The loader builds on them: it measures the rest of the file, allocates a block,
 * then passes the bytes through a conventional-memory buffer into it. The handle it returns
 * belongs to the caller, who gives it back with XmsFree.
 */
#include "screen/xms.h"

#include <vector>

#include "platform/machine.h"
#include "platform/program_exit.h"

namespace veltrane::screen {

uint8_t XmsPresent = 0;

namespace {
platform::XmsDriver& Driver() { return platform::Machine::Current().xms; }

[[noreturn]] void IoError(const std::string& name, uint16_t code) {
  auto& m = platform::Machine::Current();
  m.console.WriteLine("Runtime error " + std::to_string(code) + ": I/O error reading " + name);
  platform::Terminate(code == 0 ? 100 : code, "I/O error");
}
}  // namespace

bool XmsDetect() {
  const auto& xms = Driver();
  return xms.Installed() && xms.Version() >= 0x0200;
}

uint16_t XmsLargestFree() { return Driver().LargestFreeKb(); }

uint16_t XmsAlloc(uint16_t kb) { return Driver().Allocate(kb); }

uint8_t XmsFree(uint16_t handle) { return Driver().Free(handle); }

void XmsMove(uint32_t destOffset, uint16_t destHandle, uint32_t sourceOffset, uint16_t sourceHandle,
             uint32_t length) {
  platform::XmsMoveRequest m;
  m.length = length;
  m.sourceHandle = sourceHandle;
  m.sourceOffset = sourceOffset;
  m.destHandle = destHandle;
  m.destOffset = destOffset;
  Driver().Move(m);
}

void XmsMoveToXms(uint16_t handle, uint32_t offset, const void* source, uint32_t length) {
  platform::XmsMoveRequest m;
  m.length = length;
  m.sourcePointer = source;
  m.destHandle = handle;
  m.destOffset = offset;
  Driver().Move(m);
}

void XmsMoveFromXms(void* dest, uint16_t handle, uint32_t offset, uint32_t length) {
  platform::XmsMoveRequest m;
  m.length = length;
  m.sourceHandle = handle;
  m.sourceOffset = offset;
  m.destPointer = dest;
  Driver().Move(m);
}

// Returns 0 without a driver, when the file does not open or when no block is to be had; a failing
// seek or read ends the program through IoError instead.
uint16_t XmsLoadFile(const std::string& name, uint32_t start) {
  using platform::SeekFrom;
  if (!XmsPresent) return 0;
  auto& dos = platform::Machine::Current().dos;
  uint16_t file = 0;
  if (dos.Open(name.substr(0, 79), platform::OpenMode::kRead, file) != 0) return 0;
  uint32_t end = 0, pos = 0;
  if (uint16_t e = dos.Seek(file, 0, SeekFrom::kEnd, end)) IoError(name, e);
  // A start at or past the end counts as an empty remainder; plain unsigned subtraction would wrap
  // to a huge size.
  const uint32_t size = end > start ? end - start : 0;
  if (uint16_t e = dos.Seek(file, static_cast<int32_t>(start), SeekFrom::kStart, pos))
    IoError(name, e);
  // An empty remainder still takes one kilobyte, as (size - 1) div 1024 + 1
  // does in 16 bits for size 0.
  const uint32_t kb = size == 0 ? 1 : (size - 1) / 1024 + 1;
  // The range is tested before the cast, since 65536 KB would become 0 in 16 bits.
  const uint16_t handle = kb > 0xFFFF ? 0 : XmsAlloc(static_cast<uint16_t>(kb));
  if (handle == 0) {
    dos.Close(file);
    return 0;
  }
  constexpr uint32_t kTransfer = 20480;
  // One spare byte so an odd last read can be moved as an even length.
  std::vector<uint8_t> buffer(kTransfer + 1);
  uint32_t p = 0;
  // Rounded up: 50000 bytes take three reads, of 20480, 20480 and 9040 bytes.
  const uint32_t transfers = size == 0 ? 0 : (size - 1) / kTransfer + 1;
  for (uint32_t i = 0; i < transfers; ++i) {
    uint32_t got = 0;
    if (uint16_t e = dos.Read(file, buffer.data(), kTransfer, got)) IoError(name, e);
    if (got > 0) {
      // The added byte still fits the block, which is whole kilobytes: 1023 bytes move as 1024
      // into 1 KB.
      if (got % 2) ++got;
      XmsMoveToXms(handle, p, buffer.data(), got);
      p += got;
    }
  }
  dos.Close(file);
  return handle;
}

}  // namespace veltrane::screen
