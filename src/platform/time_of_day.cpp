#include "platform/time_of_day.h"

#include <chrono>
#include <ctime>

namespace veltrane::platform {

TimeOfDay TimeOfDay::FromHundredths(uint32_t total) {
  TimeOfDay t;
  t.hundredths = static_cast<uint8_t>(total % 100);
  total /= 100;
  t.second = static_cast<uint8_t>(total % 60);
  total /= 60;
  t.minute = static_cast<uint8_t>(total % 60);
  total /= 60;
  t.hour = static_cast<uint8_t>(total % 24);
  return t;
}

TimeOfDay HostClock::Now() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  TimeOfDay t;
  t.hour = static_cast<uint8_t>(local.tm_hour);
  t.minute = static_cast<uint8_t>(local.tm_min);
  t.second = static_cast<uint8_t>(local.tm_sec);
  t.hundredths = static_cast<uint8_t>(ms / 10);
  return t;
}

}  // namespace veltrane::platform
