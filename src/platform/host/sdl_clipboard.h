// The desktop clipboard through SDL (the X11 CLIPBOARD selection, or the
// Wayland one). SDL answers other programs' requests for our text while
// the window pumps its events.
#pragma once

#include "platform/host_clipboard.h"

namespace veltrane::platform::host {

class SdlClipboard final : public HostClipboard {
 public:
  bool SetText(const std::string& utf8) override;
  std::optional<std::string> Text() override;
};

}  // namespace veltrane::platform::host
