// What the send and receive windows share: a progress window over the UART
// driver, whose text line may carry a message longer than the window is
// wide (a device that cannot be opened, with the reason).
#pragma once

#include <string>

#include "comm/uart_driver.h"
#include "controls/progress_window.h"

namespace veltrane::comm {

class TransferWindow : public controls::ProgressWindow {
 public:
  TransferWindow(const std::string& title, const std::string& text, UartDriver& driver);
  // Lets a line that is up go, listening on, and clears the status line.
  ~TransferWindow() override;

  // The text line; a window not yet shown grows to hold a long one and
  // leaves the painting to its first Draw.
  void ShowText(const std::string& text);
  // "File:" + name + tail, the name cut (ending in "..") where the whole
  // would not fit the text line at the window's width.
  std::string FileLine(const std::string& name, const std::string& tail) const;
  // Opens the line with the settings; on failure the text line names the
  // port, the device and the reason. True when the line is up.
  bool StartLine(const LineSettings& line = TheCommSettings.line);
  // Closes the line for good (the board has gone): the host side too.
  void CloseLine();
  // Turns the event into the command that ends the modal window.
  void EndWith(views::Event& e, uint16_t command);

  UartDriver& driver;
  bool lineUp = false;
};

}  // namespace veltrane::comm
