// The rescue of changed texts when the program is told to stop and nobody
// can be asked (SIGTERM, SIGHUP, the display lost): every changed editor
// text is written beside its file as NAME.SAV (NONAME.SAV for a text that
// has no file yet), or, where that cannot be written, in the directory
// Veltrane was started in; each one is named on stderr. The next Open of a file with
// a newer NAME.SAV beside it says so.
#pragma once

#include <string>
#include <vector>

#include "platform/stop_request.h"
#include "views/group.h"

namespace veltrane::app {

struct RescuedText {
  std::string text;  // the name the text is saved under (its file, or its title)
  std::string copy;  // the copy's DOS path
  bool written = false;
};

// Where the copy of a text saved under `saveName` goes: NAME.SAV beside it;
// when that is the file itself or a copy this rescue already wrote
// (`taken`), NAME.SA1 to NAME.SA9.
std::string RescueName(const std::string& saveName, const std::vector<std::string>& taken);

// Writes a copy of every changed editor text on the desktop, in the
// desktop's ring order. The texts themselves stay as they are.
std::vector<RescuedText> RescueTexts(views::Group& desktop);

// What stderr is told: one line a text (host paths where they map), then
// "veltrane: stopped (CAUSE)".
std::string RescueReport(platform::StopCause cause, const std::vector<RescuedText>& texts);

// From now on a stop rescues the texts of this desktop; the guard's end
// takes the rescue away again.
class TextRescue {
 public:
  explicit TextRescue(views::Group& desktop);
  ~TextRescue();
  TextRescue(const TextRescue&) = delete;
  TextRescue& operator=(const TextRescue&) = delete;
};

// The NAME.SAV beside `file` when it is newer than the file; else empty.
std::string NewerRescueOf(const std::string& file);
// What Open says about it (GB2312).
std::string RescueNotice(const std::string& file, const std::string& copy);

}  // namespace veltrane::app
