// The desktop's clipboard beside the editor's own. A copy or cut also puts
// the block there as UTF-8, so other programs can paste it; a paste takes
// the desktop's text instead of the editor's clipboard when the desktop
// holds text the editor did not put there (so it is the newer of the two),
// converted to GB2312 lines as a file load would make them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_buffer.h"

namespace veltrane::platform {
class HostClipboard;
}

namespace veltrane::editor {

// The clipboard's lines as UTF-8 text, "\n" between them.
std::optional<std::string> ClipboardUtf8(const EditBuffer& clip);
// Desktop text as GB2312 lines: LF, CR LF and CR end lines, TABs are
// expanded; nullopt when a character has no GB2312 form.
std::optional<std::vector<std::string>> DesktopLines(std::string_view utf8);

struct DesktopText {
  enum class Kind {
    kNone,           // nothing newer there: paste the editor's own clipboard
    kLines,          // paste these GB2312 lines
    kUnconvertible,  // newer text that GB2312 cannot hold: paste nothing
  };
  Kind kind = Kind::kNone;
  std::vector<std::string> lines;
};

// `desktop` is the host's clipboard, null without a desktop; the functions
// without it use the current machine's host.
void ExportToDesktop(const EditBuffer& clip, platform::HostClipboard* desktop);
void ExportToDesktop(const EditBuffer& clip);
DesktopText NewerDesktopText(platform::HostClipboard* desktop);
DesktopText NewerDesktopText();

}  // namespace veltrane::editor
