// The terminal: a modeless desktop window (movable, sizable, zoomable like
// an editor window) that talks to the board over the serial line. It holds
// the line from its opening to its closing, as a transfer window does while
// it runs: received bytes go into its scroll-back by the text-mode settings,
// typed keys go out as bytes. Ctrl+K Ctrl+S sends a text file line by line
// (Esc stops it); PgUp and PgDn page through the scroll-back.
#pragma once

#include <cstdint>
#include <string>

#include "comm/terminal_screen.h"
#include "comm/uart_driver.h"
#include "views/window.h"

namespace veltrane::comm {

// "COM3 9600 8N1": the port, the baud rate and the frame.
std::string LineTitle(const LineSettings& line);

class TerminalWindow : public views::Window {
 public:
  // Inside the frame, as in an editor window.
  static constexpr int kFrameWidth = 31;
  static constexpr int kFrameHeight = 53;
  static constexpr int kTextLeft = 8;
  static constexpr int kTextTop = 29;
  static constexpr int kColumns = 72;
  static constexpr int kRows = 20;
  static constexpr uint8_t kTextAttribute = 0x07;    // light grey on black
  static constexpr uint8_t kCursorAttribute = 0x70;  // black on light grey
  static constexpr size_t kReadPiece = 4096;         // bytes taken from the ring a pass
  static constexpr size_t kSendPiece = 100;          // file bytes sent a pass

  explicit TerminalWindow(UartDriver& driver = TheUartDriver());
  ~TerminalWindow() override;

  void HandleEvent(views::Event& e) override;
  void Draw() override;
  void Idle() override;

  // Text area size in cells.
  int Columns() const { return (size.x - kFrameWidth) / 8; }
  int RowsShown() const { return (size.y - kFrameHeight) / 16; }

  // Bytes to the board (false when Esc stopped a stalled transmitter);
  // echoed when local echo is on.
  bool SendBytes(const std::string& bytes);
  // A line of text with the line end.
  bool SendLine(const std::string& text);
  // Starts sending the text file at `path`; false when it cannot be read.
  bool StartFileSend(const std::string& path);
  bool Sending() const { return !outgoing_.empty() || sendFile_ != 0; }

  // Takes what the ring holds into the scroll-back; repaints when `paint`.
  void Drain(bool paint);
  void DrawText();

  UartDriver& driver;
  TerminalScreen screen;
  bool lineUp = false;
  size_t scrolledBack = 0;  // rows above the newest shown at the bottom
  uint64_t bytesReceived = 0;

 private:
  void SendFilePiece();
  void StopFileSend();
  bool ReadFileLine(std::string& line);
  void AskFileToSend();

  uint32_t drawnVersion_ = 0;
  bool ctrlKPending_ = false;
  uint16_t sendFile_ = 0;  // DOS handle of the file being sent
  std::string fileBuffer_;
  bool fileEnded_ = false;
  std::string outgoing_;
};

// The terminal on the desktop, null when none is open.
extern TerminalWindow* TheTerminal;
// True while the terminal holds the serial line.
bool TerminalHoldsLine();
// Receive String and Send String: the open terminal is brought to the
// front, else a new one joins the desktop.
TerminalWindow* OpenTerminal(views::Group& desktop);
// The App's idle work: a terminal that is not the current window still
// takes in what the board sends (without painting over the windows above).
void DrainTerminal();

}  // namespace veltrane::comm
