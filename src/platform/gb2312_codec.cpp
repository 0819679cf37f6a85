/*
 * Converts text between UTF-8 and GB2312 through iconv, with one Converter per direction and
 * thread; Gb retries a failed text character by character.
 */
#include "platform/gb2312_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace veltrane::platform {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> Run(std::string_view text) {
    if (!ok()) return std::nullopt;
    // Resets the conversion state, as the descriptor is reused and an earlier run may have stopped
    // at an error.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    std::vector<char> in(text.begin(), text.end());
    char* ip = in.data();
    size_t il = in.size();
    char buf[256];
    while (il > 0) {
      char* op = buf;
      size_t ol = sizeof buf;
      const size_t r = iconv(cd_, &ip, &il, &op, &ol);
      out.append(buf, static_cast<size_t>(op - buf));
      // E2BIG only means buf is full: its bytes are already appended and the loop goes on. Other
      // errors, such as a character cut short, discard the whole result.
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return std::nullopt;
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> Utf8ToGb2312(std::string_view utf8) {
  thread_local Converter c("EUC-CN", "UTF-8");
  return c.Run(utf8);
}

std::optional<std::string> Gb2312ToUtf8(std::string_view gb) {
  thread_local Converter c("UTF-8", "EUC-CN");
  return c.Run(gb);
}

std::string Gb(std::string_view utf8) {
  if (auto gb = Utf8ToGb2312(utf8)) return *gb;
  // Convert piece by piece so one stray character does not lose the rest.
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t len = 1;
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: 0xE4 means 3. A stray continuation byte stays at 1 and
    // becomes "?".
    if (b >= 0xF0)
      len = 4;
    else if (b >= 0xE0)
      len = 3;
    else if (b >= 0xC0)
      len = 2;
    // substr stops at the end of the text, so a truncated last character is still passed.
    auto piece = Utf8ToGb2312(utf8.substr(i, len));
    out += piece ? *piece : std::string("?");
    i += len;
  }
  return out;
}

}  // namespace veltrane::platform
