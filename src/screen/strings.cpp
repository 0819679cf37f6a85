#include "screen/strings.h"

#include <algorithm>

namespace veltrane::screen {

namespace {

// The digits of a magnitude, the last digit produced first.
std::string Digits(uint32_t magnitude) {
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  return out;
}

uint32_t Magnitude(int32_t n) {
  return n < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(n)) : static_cast<uint32_t>(n);
}

int Limit(int maxLength) { return std::clamp(maxLength, 0, kMaxString); }

}  // namespace

std::string IntToStr(int32_t n) { return (n < 0 ? "-" : "") + Digits(Magnitude(n)); }

std::string IntToStrPad(int32_t n, int width) {
  std::string digits = Digits(Magnitude(n));
  const int w = std::min(width, kMaxString - 1);
  if (static_cast<int>(digits.size()) < w) digits.insert(0, w - digits.size(), '0');
  return (n < 0 ? "-" : "") + digits;
}

int32_t StrToLong(const std::string& s) {
  const std::string u = UpperCase(s);
  const bool negative = !u.empty() && u.front() == '-';
  const uint32_t base = !u.empty() && u.back() == 'H' ? 16 : 10;
  uint32_t v = 0;  // unsigned, so that overflow wraps as 32-bit arithmetic does
  for (char c : u) {
    if (c >= '0' && c <= '9') {
      v = v * base + static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      v = v * base + static_cast<uint32_t>(c - 'A' + 10);
    }
  }
  if (negative) v = 0u - v;
  return static_cast<int32_t>(v);
}

void Swap(int16_t& a, int16_t& b) {
  const int16_t t = a;
  a = b;
  b = t;
}

std::string UpperCase(std::string s) { return UpperCaseVar(s); }

std::string& UpperCaseVar(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string& PadRight(std::string& s, int maxLength, int width) {
  const int target = std::min(width, Limit(maxLength));
  if (static_cast<int>(s.size()) < target) s.append(target - s.size(), ' ');
  return s;
}

std::string& PadLeft(std::string& s, int maxLength, int width) {
  const int target = std::min(width, Limit(maxLength));
  if (static_cast<int>(s.size()) < target) s.insert(0, target - s.size(), ' ');
  return s;
}

std::string& TrimRight(std::string& s) {
  const size_t last = s.find_last_not_of(' ');
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

int HotTextLength(const std::string& s) {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c != '~'; }));
}

namespace {
bool IsGbPair(const std::string& s, size_t i) {
  if (i + 1 >= s.size()) return false;
  const auto lead = static_cast<uint8_t>(s[i]), trail = static_cast<uint8_t>(s[i + 1]);
  return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}
}  // namespace

bool InsideGbCharacter(const std::string& s, size_t i) {
  if (i >= s.size()) return false;
  size_t j = 0;
  while (j < i) j += IsGbPair(s, j) ? 2 : 1;
  return j != i;
}

size_t GbCharacterBytes(const std::string& s, size_t i) { return IsGbPair(s, i) ? 2 : 1; }

std::string CutToWholeCharacters(const std::string& s, size_t maxBytes) {
  if (InsideGbCharacter(s, maxBytes)) --maxBytes;
  return s.substr(0, maxBytes);
}

bool PointInBox(int x, int y, int x1, int y1, int x2, int y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

}  // namespace veltrane::screen
