// The one place where text changes encoding: the program's texts are
// GB2312 bytes; source literals and host file names are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrane::platform {

// Nullopt when the text holds something the other encoding cannot express.
std::optional<std::string> Utf8ToGb2312(std::string_view utf8);
std::optional<std::string> Gb2312ToUtf8(std::string_view gb);

// A UTF-8 literal of the program as GB2312 bytes. Every literal converts; a
// character GB2312 lacks becomes "?".
std::string Gb(std::string_view utf8);

}  // namespace veltrane::platform
