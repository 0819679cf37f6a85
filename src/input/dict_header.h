// The 51-byte header at the start of a dictionary file (PY.QDX, WB.QDX):
// a signature (not checked), the method's title and its code width. This
// system reads nothing after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrane::input {

constexpr size_t kDictHeaderSize = 51;
constexpr size_t kDictSignatureSize = 28;
constexpr size_t kDictTitleOffset = 28;  // length byte, then up to 10 bytes
constexpr size_t kDictTitleBytes = 10;
constexpr size_t kDictCodeWidthOffset = 39;  // 16-bit little-endian
// What the system writes at the start of its own dictionaries.
inline const std::string kDictSignature = std::string("Tavelin Chinese Input Dict\x1B", 27) + '\0';

// The widest code a method can show: its code holds at most 20 bytes, and
// with a wider box the boxes after it would leave the bar.
constexpr int16_t kMaxCodeWidth = 20;
// The width used when the header gives none (the full-pinyin view's).
constexpr int16_t kDefaultCodeWidth = 8;

struct DictHeader {
  std::string title;  // GB2312 bytes, at most 10
  int16_t codeWidth = kDefaultCodeWidth;
};

// Reads what a header gives from the `size` bytes read (a short read gives
// what lies inside it). The title never reaches beyond its 10-byte field; a
// code width outside 1..20 is brought into that range.
DictHeader ParseDictHeader(const uint8_t* bytes, size_t size);

// The 51 header bytes of a dictionary with this title and code width.
std::string MakeDictHeader(const std::string& title, uint16_t codeWidth);

}  // namespace veltrane::input
