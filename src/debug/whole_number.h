// A number that is the whole of a text, in the given base: no sign, no
// blanks, nothing after the digits, and within the type's range.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace veltrane::debug {

template <typename T>
bool WholeNumber(std::string_view text, T& out, int base) {
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

}  // namespace veltrane::debug
