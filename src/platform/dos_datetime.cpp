/*
 * Converts between host seconds and the two packed words through the C library's local-time calls,
 * so results in both directions depend on the process's time zone.
 */
#include "platform/dos_datetime.h"

namespace veltrane::platform {

namespace {
constexpr DosDateTime kFirst{0, (1 << 5) | 1};  // 1 January 1980, 00:00:00
// 31 December 2107, 23:59:58; seconds are stored halved, so 29 stands for 58.
constexpr DosDateTime kLast{(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
}  // namespace

DosDateTime PackDosDateTime(std::time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return kFirst;
  const int year = tm.tm_year + 1900;
  if (year < 1980) return kFirst;
  if (year > 2107) return kLast;
  DosDateTime d;
  d.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  d.date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  return d;
}

std::time_t UnpackDosDateTime(uint16_t time, uint16_t date) {
  std::tm tm{};
  tm.tm_year = (date >> 9) + 1980 - 1900;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  tm.tm_isdst = -1;  // the host knows whether summer time applied then
  // mktime normalises fields out of range, so a date word of 0 (month 0, day 0) becomes 30
  // November 1979.
  return std::mktime(&tm);
}

}  // namespace veltrane::platform
