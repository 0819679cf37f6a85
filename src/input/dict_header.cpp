/*
 * Converts between a dictionary's raw header bytes and its title and code width; reading limits
 * both fields, while writing stores the width unclamped.
 */
#include "input/dict_header.h"

#include <algorithm>

namespace veltrane::input {

DictHeader ParseDictHeader(const uint8_t* bytes, size_t size) {
  DictHeader h;
  size = std::min(size, kDictHeaderSize);
  if (size > kDictTitleOffset) {
    const size_t length = std::min<size_t>(bytes[kDictTitleOffset], kDictTitleBytes);
    // At least 29 bytes exist here, so this cannot wrap; with 32 read, a length byte of 10 yields
    // 3.
    const size_t available = size - kDictTitleOffset - 1;
    h.title.assign(reinterpret_cast<const char*>(bytes + kDictTitleOffset + 1),
                   std::min(length, available));
  }
  if (size >= kDictCodeWidthOffset + 2) {
    const auto width =
        static_cast<int16_t>(bytes[kDictCodeWidthOffset] | bytes[kDictCodeWidthOffset + 1] << 8);
    // As a signed value 0xFFFF is -1 and becomes 1; 300 becomes 20.
    h.codeWidth = std::clamp<int16_t>(width, 1, kMaxCodeWidth);
  }
  return h;
}

std::string MakeDictHeader(const std::string& title, uint16_t codeWidth) {
  // Zeros remain after a short title, since each replace below keeps the length.
  std::string h(kDictHeaderSize, '\0');
  h.replace(0, kDictSignature.size(), kDictSignature);
  const std::string t = title.substr(0, kDictTitleBytes);
  h[kDictTitleOffset] = static_cast<char>(t.size());
  h.replace(kDictTitleOffset + 1, t.size(), t);
  h[kDictCodeWidthOffset] = static_cast<char>(codeWidth & 0xFF);
  h[kDictCodeWidthOffset + 1] = static_cast<char>(codeWidth >> 8);
  return h;
}

}  // namespace veltrane::input
