#include "sim11/s19.h"

#include <cstdio>

namespace sim11 {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Hex(uint32_t v, int digits) {
  char b[16];
  std::snprintf(b, sizeof b, "$%0*X", digits, v);
  return b;
}

}  // namespace

std::optional<S19Image> ParseS19(std::string_view text, S19Error& error) {
  S19Image image;
  int lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& message) {
    error = {lineNo, message};
    return std::nullopt;
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.size() < 4 || (line[0] != 'S' && line[0] != 's'))
      return fail("not an S-record");
    const char type = line[1];
    if (type < '0' || type > '9' || type == '4') return fail("unknown record type S" + std::string(1, type));
    const std::string_view hex = line.substr(2);
    if (hex.size() % 2) return fail("odd number of hex digits");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int h = HexDigit(hex[i]), l = HexDigit(hex[i + 1]);
      if (h < 0 || l < 0) return fail("not a hex digit");
      bytes.push_back(static_cast<uint8_t>(h << 4 | l));
    }
    if (bytes[0] + 1u != bytes.size()) return fail("byte count does not match the record's length");
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
    if (static_cast<uint8_t>(~sum) != bytes.back()) return fail("checksum mismatch");
    int addressBytes = 2;
    if (type == '2' || type == '8') addressBytes = 3;
    if (type == '3' || type == '7') addressBytes = 4;
    if (bytes.size() < static_cast<size_t>(addressBytes) + 2) return fail("record too short");
    uint32_t address = 0;
    for (int i = 0; i < addressBytes; ++i) address = address << 8 | bytes[1 + i];
    const auto first = bytes.begin() + 1 + addressBytes;
    const auto last = bytes.end() - 1;
    switch (type) {
      case '1':
      case '2':
      case '3':
        image.data.push_back({address, std::vector<uint8_t>(first, last), lineNo});
        break;
      case '7':
      case '8':
      case '9':
        if (first != last) return fail("data in a start-address record");
        image.start = address;
        break;
      default:  // S0 header, S5/S6 record count
        break;
    }
  }
  return image;
}

namespace {

std::string ModeName(OperatingMode mode) {
  switch (mode) {
    case OperatingMode::kExpanded:
      return "expanded mode";
    case OperatingMode::kSingleChip:
      return "single-chip mode";
    case OperatingMode::kBootstrap:
      return "bootstrap mode";
  }
  return "this mode";
}

}  // namespace

bool LoadS19(Chip& chip, const S19Image& image, S19Error& error) {
  std::optional<uint16_t> lowest;
  for (const S19Record& r : image.data) {
    for (size_t i = 0; i < r.bytes.size(); ++i) {
      const uint32_t a = r.address + static_cast<uint32_t>(i);
      if (a > 0xFFFF) {
        error = {r.line, "address " + Hex(a, 6) + " is past $FFFF"};
        return false;
      }
      const uint16_t address = static_cast<uint16_t>(a);
      const MemoryKind kind = chip.KindAt(address);
      if (kind == MemoryKind::kRegisters) {
        error = {r.line, "address " + Hex(address, 4) + " is in the register block"};
        return false;
      }
      if (!chip.Load(address, r.bytes[i])) {
        error = {r.line, kind == MemoryKind::kRom
                             ? "address " + Hex(address, 4) + " is in the bootstrap ROM"
                             : "no memory at " + Hex(address, 4) + " in " + ModeName(chip.Mode())};
        return false;
      }
      if (!lowest || address < *lowest) lowest = address;
    }
  }
  if (!lowest) {
    error = {0, "no data records"};
    return false;
  }
  uint16_t start = *lowest;
  if (image.start && *image.start <= 0xFFFF && chip.IsDefined(static_cast<uint16_t>(*image.start)))
    start = static_cast<uint16_t>(*image.start);
  chip.SetStart(start);
  chip.Reset();
  return true;
}

}  // namespace sim11
