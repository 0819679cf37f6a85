// Number and string helpers used everywhere on screen: decimal conversion,
// upper-casing, padding and trimming, the shown length of hot-key texts, and
// the point-in-rectangle test. Strings hold GB2312 bytes, at most 255 of them.
#pragma once

#include <cstdint>
#include <string>

namespace veltrane::screen {

constexpr int kMaxString = 255;

// Decimal digits with "-" in front when n < 0; INT32_MIN gives
// "-2147483648" (the digits come from the magnitude in 64 bits).
std::string IntToStr(int32_t n);
// The magnitude's digits padded with leading "0" to at least `width`, then
// "-" in front when n < 0 (not counted in the width): (-7, 3) is "-007".
std::string IntToStrPad(int32_t n, int width);
// Decimal, or hexadecimal when the text ends in "H"; "-" in front negates.
// Bytes that are not digits of the base are skipped; wraps in 32 bits.
int32_t StrToLong(const std::string& s);
void Swap(int16_t& a, int16_t& b);

// a..z become A..Z; every other byte, GB2312 included, stays.
std::string UpperCase(std::string s);
std::string& UpperCaseVar(std::string& s);
// Spaces appended until the length reaches `width`, never beyond `maxLength`.
std::string& PadRight(std::string& s, int maxLength, int width);
// Spaces put in front until the length reaches `width`, never beyond
// `maxLength`.
std::string& PadLeft(std::string& s, int maxLength, int width);
// Trailing spaces (byte 32 only) removed.
std::string& TrimRight(std::string& s);
// Bytes that are not "~": the shown width, in 8-pixel cells, of a text with
// hot-key marks.
int HotTextLength(const std::string& s);

// Whole GB2312 characters in a line of bytes, for the cursor and deletion:
// a lead byte A1h..F7h followed by a trail byte A1h..FEh is one character,
// every other byte a character by itself; pairs are found from the start
// of the line, so a run of such bytes pairs up as it was typed.
// Whether byte i (0-based) is the second byte of a character.
bool InsideGbCharacter(const std::string& s, size_t i);
// The bytes (2 or 1) of the character that starts at byte i.
size_t GbCharacterBytes(const std::string& s, size_t i);
// The first `maxBytes` bytes of `s` (all of it when shorter), one fewer
// when that would cut a character in half.
std::string CutToWholeCharacters(const std::string& s, size_t maxBytes);

// x1 <= x <= x2 and y1 <= y <= y2.
bool PointInBox(int x, int y, int x1, int y1, int x2, int y2);

}  // namespace veltrane::screen
