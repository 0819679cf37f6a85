#include "comm/transfer_window.h"

#include <algorithm>

#include "comm/transfer_status.h"
#include "controls/label.h"
#include "screen/strings.h"
#include "views/commands.h"
#include "views/event.h"

namespace veltrane::comm {

namespace {
constexpr int kTextMargin = 20;
constexpr int kMaxWidth = 632;
}  // namespace

TransferWindow::TransferWindow(const std::string& title, const std::string& text,
                               UartDriver& uartDriver)
    : ProgressWindow(title, text, 0), driver(uartDriver) {}

TransferWindow::~TransferWindow() {
  if (lineUp) driver.ReleaseLine();
  ShowStatus("");
}

void TransferWindow::ShowText(const std::string& full) {
  // Beyond the widest window the end of a message is cut.
  const std::string text = full.substr(0, (kMaxWidth - 2 * kTextMargin) / 8);
  const int need = 2 * kTextMargin + 8 * static_cast<int>(text.size());
  const int width = bounds.x2 - bounds.x1 + 1;
  if (owner) {
    textLabel->SetText(text);
    return;
  }
  // Not on the screen yet: nothing may be painted before the window has
  // saved what lies beneath it, or the text stays behind when it closes.
  if (need > width) {
    const uint8_t mode = growMode;
    growMode = views::grow::kWidth;
    GrowBy(std::min(need, kMaxWidth) - width, 0);
    growMode = mode;
    Centre();
  }
  textLabel->SetTextUnshown(text);
}

std::string TransferWindow::FileLine(const std::string& name, const std::string& tail) const {
  static const std::string kFile = "File:";
  static const std::string kCut = "..";
  const int width = bounds.x2 - bounds.x1 + 1;
  const int room = (width - 2 * kTextMargin) / 8 - static_cast<int>(kFile.size() + tail.size());
  if (static_cast<int>(name.size()) <= room) return kFile + name + tail;
  // Cut between characters, never inside a two-byte one.
  size_t keep = static_cast<size_t>(std::max(0, room - static_cast<int>(kCut.size())));
  if (keep < name.size() && screen::InsideGbCharacter(name, keep)) --keep;
  return kFile + name.substr(0, keep) + kCut + tail;
}

bool TransferWindow::StartLine(const LineSettings& line) {
  std::string error;
  lineUp = driver.StartLine(error, line);
  if (!lineUp) ShowText(error);
  return lineUp;
}

void TransferWindow::CloseLine() {
  driver.StopLine();
  lineUp = false;
}

void TransferWindow::EndWith(views::Event& e, uint16_t command) {
  e.what = views::evt::kCommand;
  e.command = command;
  e.infoPtr = this;
}

}  // namespace veltrane::comm
