// The terminal: a modeless desktop window (movable, sizable, zoomable like
// an editor window) that talks to the board over the serial line. It holds
// the line from its opening to its closing, as a transfer window does while
// it runs: received bytes go into its scroll-back by the text-mode settings
// and the VT100/ANSI subset of TerminalScreen, typed keys go out as bytes.
//
// Keys: Ctrl+K Ctrl+S sends a text file line by line at the pace of the
// text-send settings, Ctrl+K Ctrl+R a file byte for byte (Esc stops
// either; the status line shows how far); Ctrl+K Ctrl+B a 250 ms break;
// Ctrl+K Ctrl+D and Ctrl+K Ctrl+T toggle DTR and RTS, Ctrl+K Ctrl+E the
// local echo, Ctrl+K Ctrl+X the hex view, Ctrl+K Ctrl+L a log file of
// everything received (its name on the title), Ctrl+K Ctrl+P the text-send
// settings. PgUp, PgDn and the wheel page through the scroll-back; a drag
// selects text, which goes to the desktop clipboard (and again with
// Ctrl+Ins); Shift+Ins sends the clipboard's text.
//
// A transfer (Send File, Receive File, the bootstrap load) pauses the
// terminal while it owns the line. When the device goes away the terminal
// says so, lets the line go and tries to open it again every second.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "comm/paced_send.h"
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
  static constexpr size_t kSendPiece = 100;          // text bytes sent a pass
  static constexpr size_t kRawPiece = 1024;          // raw bytes sent a pass
  static constexpr uint32_t kRetryHundredths = 100;  // between tries of a gone device
  static constexpr uint64_t kBreakMs = 250;
  static constexpr int kWheelRows = 3;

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
  // A line of text with the line end at the text-send pace (Send String).
  bool StartStringSend(const std::string& text);
  // Starts sending the text file at `path`, or with `raw` its bytes as
  // they are; false when it cannot be read.
  bool StartFileSend(const std::string& path, bool raw = false);
  bool Sending() const { return send_.has_value(); }
  void StopSend(const std::string& why = std::string());

  // Takes what the ring holds into the scroll-back; repaints when `paint`.
  void Drain(bool paint);
  void DrawText();

  // A transfer takes the line (the terminal lets it go, listening) and
  // gives it back.
  void Pause();
  void Resume();
  bool Paused() const { return paused_; }
  bool DeviceGone() const { return gone_; }

  void StartBreak();
  bool BreakOn() const { return breakUntil_ != 0; }
  void ToggleDtr();
  void ToggleRts();
  bool Dtr() const { return dtr_; }
  bool Rts() const { return rts_; }
  void ToggleHex();
  // Starts the log into `path` (appended to a file that is there), or
  // ends the running one; false when the file cannot be written.
  bool StartLog(const std::string& path);
  void StopLog();
  const std::string& LogName() const { return logName_; }

  // The selected text in view cells (rows from the top of the text area),
  // both ends included; nothing when from == to is unset.
  void Select(int row1, int col1, int row2, int col2);
  void ClearSelection();
  // The selection's text as GB2312, rows joined by LF except a wrapped
  // line's pieces.
  std::string SelectedText() const;
  // The selection to the desktop clipboard (as UTF-8); false without one.
  bool CopySelection();
  // The desktop clipboard's text, as GB2312, sent at the text-send pace.
  bool PasteClipboard();

  // What the status line shows while the terminal is in front.
  std::string StatusText() const;

  UartDriver& driver;
  TerminalScreen screen;
  bool lineUp = false;
  size_t scrolledBack = 0;  // rows above the newest shown at the bottom
  uint64_t bytesReceived = 0;

 private:
  void SendPiece();
  void AskFileToSend(bool raw);
  void AskLogFile();
  bool CtrlKChord(views::Event& e);
  void Scroll(long rows);
  void CheckLine();
  // Opens the line with the terminal's DTR and RTS; false with the reason.
  bool TakeLine(std::string& error);
  // Takes in what arrived and stops a send and a break first; with
  // `keepListening` the host line stays open (a transfer takes it next).
  void LetLineGo(bool keepListening);
  // The device is not there: the terminal says so and tries it again later.
  void RetryLater(const std::string& why);
  void Note(const std::string& text);
  void Retitle();
  void ShowStatusText();
  void DragSelect(views::Event& e);
  bool CellAt(views::Point p, int& row, int& col) const;
  // The selection's ends, the earlier first.
  void OrderedSelection(int& r1, int& c1, int& r2, int& c2) const;
  void TakeBacklog();
  void WriteLog(const uint8_t* bytes, size_t n);

  uint32_t drawnVersion_ = 0;
  bool ctrlKPending_ = false;
  std::optional<PacedSend> send_;
  std::string sendName_;
  bool paused_ = false;
  bool gone_ = false;
  uint32_t nextTry_ = 0;  // time of day in hundredths
  uint64_t breakUntil_ = 0;
  bool dtr_ = true, rts_ = true;
  uint16_t logFile_ = 0;
  std::string logName_;
  bool selecting_ = false;
  int sel_[4] = {0, 0, 0, 0};  // row1, col1, row2, col2 as given
  bool hasSelection_ = false;
  uint32_t selectionVersion_ = 0;
  std::string statusShown_;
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

// While it lives, the open terminal (if any) is paused: a transfer owns
// the line.
class TerminalPause {
 public:
  TerminalPause();
  ~TerminalPause();
  TerminalPause(const TerminalPause&) = delete;
  TerminalPause& operator=(const TerminalPause&) = delete;

 private:
  TerminalWindow* paused_ = nullptr;
};

}  // namespace veltrane::comm
