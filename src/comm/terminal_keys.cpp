#include "comm/terminal_keys.h"

namespace veltrane::comm {

namespace {
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanKeypadEnter = 0xE0;
}  // namespace

std::string LineEnd(const AsciiSettings& settings) {
  return settings.sendLineEnds ? std::string("\r\n") : std::string("\r");
}

std::string KeyBytes(const views::Event& e, const AsciiSettings& settings) {
  if (e.what != views::evt::kKeyDown) return {};
  if (e.buttons == 1)
    return std::string{static_cast<char>(e.keyCode >> 8), static_cast<char>(e.keyCode & 0xFF)};
  const uint8_t c = static_cast<uint8_t>(e.keyCode & 0xFF);
  const uint8_t scan = static_cast<uint8_t>(e.keyCode >> 8);
  if (c == '\r' && (scan == kScanEnter || scan == kScanKeypadEnter)) return LineEnd(settings);
  // Low byte 0: a key without a character. E0h with a scan code: one of the
  // grey cursor keys.
  if (c == 0 || (c == 0xE0 && scan != 0)) return {};
  return std::string(1, static_cast<char>(c));
}

}  // namespace veltrane::comm
