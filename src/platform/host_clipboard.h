// The desktop's clipboard as the program sees it: plain text in UTF-8. The
// host that has a desktop offers one; the program's own clipboard stays
// the editor's, and this is how its text meets the other programs'.
#pragma once

#include <optional>
#include <string>

namespace veltrane::platform {

class HostClipboard {
 public:
  virtual ~HostClipboard() = default;
  // Puts text on the desktop clipboard; false when the desktop refused it.
  virtual bool SetText(const std::string& utf8) = 0;
  // The desktop clipboard's text; nullopt when it holds none.
  virtual std::optional<std::string> Text() = 0;
};

}  // namespace veltrane::platform
