// Packed DOS time stamps, converted from and to host time in local time as
// DOS keeps file times.
//   time: hour << 11 | minute << 5 | second / 2
//   date: (year - 1980) << 9 | month << 5 | day
#pragma once

#include <cstdint>
#include <ctime>

namespace veltrane::platform {

struct DosDateTime {
  uint16_t time = 0;
  uint16_t date = 0;
};

// Host times outside 1980 .. 2107 are clamped to the first or last moment a
// DOS time stamp can hold; odd seconds round down.
DosDateTime PackDosDateTime(std::time_t t);
std::time_t UnpackDosDateTime(uint16_t time, uint16_t date);

}  // namespace veltrane::platform
