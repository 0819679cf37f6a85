// A DOS character device ("NUL", "LPT1", ...): opened by its name in any
// directory of any drive, with or without an extension, as DOS does.
#pragma once

#include <cstdint>

namespace veltrane::platform {

class CharacterDevice {
 public:
  virtual ~CharacterDevice() = default;

  // Takes the bytes; `written` says how many went out. Answers 0, or the
  // critical-error code of the failure (9 printer out of paper, 10 write
  // fault, 2 not ready) that the DOS layer reports through interrupt 24h.
  virtual uint8_t Write(const uint8_t* data, uint32_t count, uint32_t& written) = 0;
  // Bytes read; 0 is the end of the input.
  virtual uint32_t Read(uint8_t* /*data*/, uint32_t /*count*/) { return 0; }
  // Device-information bits the device sets beside bit 7 (for example 04h,
  // the null device).
  virtual uint16_t InfoBits() const { return 0; }
};

// "NUL": swallows everything, reads nothing.
class NullDevice final : public CharacterDevice {
 public:
  uint8_t Write(const uint8_t*, uint32_t count, uint32_t& written) override {
    written = count;
    return 0;
  }
  uint16_t InfoBits() const override { return 0x04; }
};

}  // namespace veltrane::platform
