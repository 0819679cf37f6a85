// DOS wildcard matching for directory search. A name is split at its last
// dot into name and extension (no dot: empty extension), and the pattern the
// same way; each part is matched on its own, case-insensitively:
//   "?"  matches one byte, or nothing once the name's part has ended
//        (so "FOO?" matches "FOO" and "FOOD");
//   "*"  matches the rest of the part; what follows it in that part is
//        ignored, as DOS fills the rest of the field with "?".
// "." and ".." are whole names with an empty extension. Host long names
// follow the same rule on their last dot. Matching is per byte, so "?"
// matches one byte of a two-byte GB2312 character, as it does under DOS.
#pragma once

#include <string_view>
#include <utility>

namespace veltrane::platform {

// Name and extension (without the dot) of a directory entry's name.
std::pair<std::string_view, std::string_view> SplitNameExt(std::string_view name);

bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace veltrane::platform
