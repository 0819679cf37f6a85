#include "comm/transfer_window.h"

#include "controls/label.h"
#include "views/commands.h"
#include "views/event.h"

namespace veltrane::comm {

namespace {
constexpr int kTextMargin = 20;
}

TransferWindow::TransferWindow(const std::string& title, const std::string& text,
                               UartDriver& uartDriver)
    : ProgressWindow(title, text, 0), driver(uartDriver) {}

void TransferWindow::ShowText(const std::string& text) {
  const int need = 2 * kTextMargin + 8 * static_cast<int>(text.size());
  const int width = bounds.x2 - bounds.x1 + 1;
  if (!owner && need > width) {
    GrowBy(std::min(need, 630) - width, 0);
    Centre();
  }
  textLabel->SetText(text);
}

bool TransferWindow::StartLine() {
  std::string error;
  lineUp = driver.StartLine(error);
  if (!lineUp) ShowText(error);
  return lineUp;
}

void TransferWindow::EndWith(views::Event& e, uint16_t command) {
  e.what = views::evt::kCommand;
  e.command = command;
  e.infoPtr = this;
}

}  // namespace veltrane::comm
