/*
 * Writes segments as S1 records, split into pieces of at most kMaxRecordData bytes, and closes
 * with one S9 record. Without a start address the S9 record carries 0.
 */
#include "srecord_writer.h"

namespace as11 {

namespace {

void AppendHex(std::string& s, uint8_t b) {
  static const char* kDigits = "0123456789ABCDEF";
  s += kDigits[b >> 4];
  s += kDigits[b & 0xF];
}

}  // namespace

std::string SRecord(char type, uint16_t address, const uint8_t* data, size_t size) {
  std::string s = "S";
  s += type;
  // The count is a single byte, so `size` must not exceed 252.
  const auto count = static_cast<uint8_t>(size + 3);  // address, data, checksum
  unsigned sum = count + (address >> 8) + (address & 0xFF);
  AppendHex(s, count);
  AppendHex(s, static_cast<uint8_t>(address >> 8));
  AppendHex(s, static_cast<uint8_t>(address));
  for (size_t i = 0; i < size; ++i) {
    AppendHex(s, data[i]);
    sum += data[i];
  }
  // The checksum is the inverted low byte of the sum. For $86 $01 at $8000, 05+80+00+86+01 is
  // $10C, and inverting $0C gives F3.
  AppendHex(s, static_cast<uint8_t>(~sum));
  return s + "\r\n";
}

std::string SRecords(const std::vector<Segment>& segments, std::optional<uint16_t> start) {
  std::string out;
  for (const Segment& seg : segments) {
    for (size_t i = 0; i < seg.bytes.size(); i += kMaxRecordData) {
      const size_t n = std::min(kMaxRecordData, seg.bytes.size() - i);
      out += SRecord('1', static_cast<uint16_t>(seg.address + i), seg.bytes.data() + i, n);
    }
  }
  return out + SRecord('9', start.value_or(0), nullptr, 0);
}

}  // namespace as11
