// Parsing and normalising DOS path strings: the drive letter, "\" or "/"
// separators, "." and "..", and the 79-byte limit of a DOS path. Pure text
// work; nothing here looks at a disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::platform {

// The longest path a DOS call accepts.
constexpr size_t kMaxDosPath = 79;

struct DosPath {
  static constexpr int kDefaultDrive = -1;
  int drive = kDefaultDrive;       // 0 = A, or the default drive
  bool absolute = false;           // starts at the root of its drive
  std::vector<std::string> parts;  // components as typed, "." and ".." kept
};

// Splits a DOS path. Fails with 3 (path not found) for an empty path, one
// longer than 79 bytes or one holding a NUL or control byte, and with 15
// (invalid drive) when the byte before ":" is not a letter.
uint16_t ParseDosPath(std::string_view text, DosPath& out);

// `base` (an absolute directory) followed by `parts`, with "." dropped and
// ".." taking one component off; ".." at the root stays at the root, as DOS
// does.
std::vector<std::string> NormalizeDosPath(std::vector<std::string> base,
                                          const std::vector<std::string>& parts);

// A component a DOS path can carry: not empty, no control byte, no ":" and
// no wildcard unless `allowWildcards`.
bool ValidDosComponent(std::string_view name, bool allowWildcards);
bool HasWildcards(std::string_view name);

// ASCII-only case folding: GB2312 bytes (0xA1 and up) never change.
std::string UpperAscii(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace veltrane::platform
