#include "comm/terminal_window.h"

#include <algorithm>

#include "comm/terminal_keys.h"
#include "controls/file_dialog.h"
#include "platform/gb2312_codec.h"
#include "platform/host_clipboard.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "screen/text_output.h"
#include "views/commands.h"
#include "views/keys.h"
#include "views/mouse.h"
#include "views/status_line.h"

namespace veltrane::comm {

TerminalWindow* TheTerminal = nullptr;

namespace {

constexpr int kLeft = 16;
constexpr int kTop = 40;
constexpr char kBox = '\0';

platform::Machine& M() { return platform::Machine::Current(); }
platform::Dos& D() { return M().dos; }

views::Rect TerminalBounds() {
  return views::Rect{
      kLeft, kTop,
      static_cast<int16_t>(kLeft + TerminalWindow::kColumns * 8 + TerminalWindow::kFrameWidth),
      static_cast<int16_t>(kTop + TerminalWindow::kRows * 16 + TerminalWindow::kFrameHeight)};
}

std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// The letter of a Ctrl+K chord's second key, upper case: the key with or
// without Ctrl.
char ChordLetter(const views::Event& e) {
  const uint8_t c = e.CharCode();
  if (c >= 1 && c <= 26) return static_cast<char>('A' + c - 1);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c);
  return 0;
}

// The name without drive and directory.
std::string NameOnly(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

platform::HostClipboard* DesktopClipboard() {
  platform::Host* host = M().GetHost();
  return host != nullptr ? host->Clipboard() : nullptr;
}

}  // namespace

std::string LineTitle(const LineSettings& line) {
  return "COM" + std::to_string(line.linePort) + " " + std::to_string(line.lineBaud) + " " +
         std::to_string(line.lineDataBits) + line.lineParity + std::to_string(line.lineStopBits);
}

bool TerminalHoldsLine() { return TheTerminal != nullptr && TheTerminal->lineUp; }

TerminalWindow* OpenTerminal(views::Group& desktop) {
  if (TheTerminal != nullptr && desktop.Contains(TheTerminal)) {
    if (TheTerminal->lineUp || TheTerminal->DeviceGone()) {
      desktop.Select(TheTerminal);
      return TheTerminal;
    }
    // The port could not be opened last time: try it afresh.
    desktop.Delete(TheTerminal);
  }
  auto* t = views::Window::Create<TerminalWindow>();
  desktop.InsertAndShow(t);
  return t;
}

void DrainTerminal() {
  TerminalWindow* t = TheTerminal;
  if (t == nullptr || (t->owner != nullptr && t->owner->Current() == t)) return;
  t->Drain(false);
}

TerminalPause::TerminalPause() {
  if (TheTerminal != nullptr && TheTerminal->lineUp) {
    paused_ = TheTerminal;
    paused_->Pause();
  }
}

TerminalPause::~TerminalPause() {
  if (paused_ != nullptr && paused_ == TheTerminal) paused_->Resume();
}

TerminalWindow::TerminalWindow(UartDriver& uartDriver)
    : Window(TerminalBounds(), LineTitle(TheCommSettings.line), true), driver(uartDriver) {
  options |= views::opt::kAligned | views::opt::kResizable;
  sizeStep = views::Point{8, 16};
  screen.SetScreenRows(static_cast<size_t>(std::max(1, RowsShown())));
  // What the board said while no window held the line comes first.
  TakeBacklog();
  std::string error;
  lineUp = driver.StartLine(error);
  if (!lineUp) screen.Feed(error + "\r\n", AsciiSettings{});
  TheTerminal = this;
}

TerminalWindow::~TerminalWindow() {
  StopSend();
  StopLog();
  // Letting the line go ends a break on it.
  if (lineUp) driver.ReleaseLine();
  lineUp = false;
  if (!statusShown_.empty() && views::TheStatusLine) views::TheStatusLine->SetText("");
  if (TheTerminal == this) TheTerminal = nullptr;
}

void TerminalWindow::TakeBacklog() {
  const std::vector<uint8_t> kept = driver.TakeBacklog();
  if (kept.empty()) return;
  screen.Feed(kept.data(), kept.size(), TheCommSettings.ascii);
  bytesReceived += kept.size();
  WriteLog(kept.data(), kept.size());
}

void TerminalWindow::Note(const std::string& text) {
  // A message of the terminal's own starts on a line of its own.
  const bool fresh = screen.Column() == 0 && screen.Lines()[screen.CursorLine()].empty();
  screen.Feed((fresh ? "" : "\r\n") + text + "\r\n", AsciiSettings{});
}

bool TerminalWindow::SendBytes(const std::string& bytes) {
  if (!lineUp) return false;
  for (char c : bytes)
    if (driver.SendByte(static_cast<uint8_t>(c))) return false;
  if (TheCommSettings.ascii.localEcho) screen.Feed(bytes, TheCommSettings.ascii);
  return true;
}

bool TerminalWindow::SendLine(const std::string& text) {
  return SendBytes(text + LineEnd(TheCommSettings.ascii));
}

bool TerminalWindow::StartStringSend(const std::string& text) {
  if (!lineUp) return false;
  StopSend();
  send_ = PacedSend::Text(text, LineEnd(TheCommSettings.ascii), TheCommSettings.pacing);
  sendName_ = "Send String";
  return true;
}

bool TerminalWindow::StartFileSend(const std::string& path, bool raw) {
  StopSend();
  if (!lineUp) return false;
  std::optional<std::string> bytes = screen::ReadWholeFile(path);
  if (!bytes) return false;
  if (raw)
    send_ = PacedSend::Raw(std::move(*bytes));
  else
    send_ = PacedSend::Text(*bytes, LineEnd(TheCommSettings.ascii), TheCommSettings.pacing);
  sendName_ = NameOnly(path);
  return true;
}

void TerminalWindow::StopSend(const std::string& why) {
  send_.reset();
  sendName_.clear();
  if (!why.empty()) Note(why);
}

// One pass's share of what is being sent, each byte as the transmitter
// takes it and at the pace of the settings.
void TerminalWindow::SendPiece() {
  const bool echo = TheCommSettings.ascii.localEcho != 0;
  const auto trySend = [this, echo](uint8_t b) {
    if (!driver.TrySendByte(b)) return false;
    if (echo) screen.Feed(&b, 1, TheCommSettings.ascii);
    return true;
  };
  const PacedSend::Outcome o =
      send_->Pump(M().Milliseconds(), trySend, send_->Raw() ? kRawPiece : kSendPiece);
  const std::string line = std::to_string(send_->LineNumber());
  const std::string timeout = std::to_string(TheCommSettings.pacing.echoTimeoutMs);
  switch (o) {
    case PacedSend::Outcome::kGoing:
      break;
    case PacedSend::Outcome::kDone:
      StopSend();
      break;
    case PacedSend::Outcome::kNoEcho:
      StopSend(sendName_ + ": line " + line + ": no echo within " + timeout + " ms; send stopped");
      break;
    case PacedSend::Outcome::kNoPrompt:
      StopSend(sendName_ + ": line " + line + ": no prompt \"" + TheCommSettings.pacing.prompt +
               "\" within " + timeout + " ms; send stopped");
      break;
  }
}

void TerminalWindow::AskFileToSend(bool raw) {
  std::string name;
  if (owner != nullptr &&
      controls::AskFileName(*owner, name, raw ? "Send Raw File" : "Send Text File", "*.*"))
    StartFileSend(name, raw);
}

bool TerminalWindow::StartLog(const std::string& path) {
  StopLog();
  platform::Dos& dos = D();
  uint16_t handle = 0;
  uint32_t end = 0;
  if (dos.Open(path, platform::OpenMode::kWrite, handle) == 0) {
    dos.Seek(handle, 0, platform::SeekFrom::kEnd, end);
  } else if (dos.Create(path, 0, handle) != 0) {
    return false;
  }
  logFile_ = handle;
  logName_ = NameOnly(path);
  Retitle();
  return true;
}

void TerminalWindow::StopLog() {
  if (logFile_ != 0) D().Close(logFile_);
  logFile_ = 0;
  if (!logName_.empty()) {
    logName_.clear();
    Retitle();
  }
}

void TerminalWindow::WriteLog(const uint8_t* bytes, size_t n) {
  if (logFile_ == 0 || n == 0) return;
  uint32_t written = 0;
  if (D().Write(logFile_, bytes, static_cast<uint32_t>(n), written) != 0 || written != n) {
    StopLog();
    Note("log: write error; the log is closed");
  }
}

void TerminalWindow::AskLogFile() {
  if (logFile_ != 0) {
    StopLog();
    return;
  }
  std::string name;
  if (owner != nullptr && controls::AskFileName(*owner, name, "Log File", "*.LOG") &&
      !StartLog(name))
    Note(name + ": cannot be written");
}

void TerminalWindow::Retitle() {
  std::string t = LineTitle(TheCommSettings.line);
  if (!logName_.empty()) t += " LOG " + logName_;
  if (owner != nullptr)
    SetTitle(t);
  else
    title = t;
}

void TerminalWindow::StartBreak() {
  if (!lineUp) return;
  driver.SetBreak(true);
  breakUntil_ = M().Milliseconds() + kBreakMs;
}

void TerminalWindow::ToggleDtr() {
  dtr_ = !dtr_;
  if (lineUp) driver.SetModemLines(dtr_, rts_);
}

void TerminalWindow::ToggleRts() {
  rts_ = !rts_;
  if (lineUp) driver.SetModemLines(dtr_, rts_);
}

void TerminalWindow::ToggleHex() { screen.SetHexView(!screen.HexView()); }

bool TerminalWindow::TakeLine(std::string& error) {
  lineUp = driver.StartLine(error);
  if (lineUp) driver.SetModemLines(dtr_, rts_);
  return lineUp;
}

void TerminalWindow::LetLineGo(bool keepListening) {
  Drain(false);
  StopSend();
  breakUntil_ = 0;
  if (keepListening)
    driver.ReleaseLine();
  else
    driver.StopLine();
  lineUp = false;
}

void TerminalWindow::RetryLater(const std::string& why) {
  gone_ = true;
  nextTry_ = M().Now().TotalHundredths() + kRetryHundredths;
  Note(why);
}

void TerminalWindow::Pause() {
  if (!lineUp) return;
  LetLineGo(true);
  paused_ = true;
}

void TerminalWindow::Resume() {
  if (!paused_) return;
  paused_ = false;
  TakeBacklog();
  std::string error;
  // The next idle passes try again, as for a device that went.
  if (!TakeLine(error)) RetryLater(error);
  if (owner != nullptr) DrawText();
}

// A device that went away is let go and tried again every second.
void TerminalWindow::CheckLine() {
  if (lineUp && driver.CarrierLost()) {
    const std::string name = driver.PortName();
    LetLineGo(false);
    RetryLater(name + ": the device is gone");
    return;
  }
  if (!gone_ || paused_) return;
  const uint32_t now = M().Now().TotalHundredths();
  // The clock wraps at midnight: a try far in the future is due too.
  if (now < nextTry_ && nextTry_ - now <= kRetryHundredths) return;
  nextTry_ = now + kRetryHundredths;
  std::string error;
  if (!TakeLine(error)) return;
  gone_ = false;
  Note(driver.PortName() + ": the device is back");
}

void TerminalWindow::Drain(bool paint) {
  if (lineUp && driver.rxCount > 0) {
    uint8_t piece[kReadPiece];
    size_t n = 0;
    while (driver.rxCount > 0 && n < kReadPiece) piece[n++] = driver.ReceiveByte();
    screen.Feed(piece, n, TheCommSettings.ascii);
    if (send_) send_->Received(piece, n);
    WriteLog(piece, n);
    bytesReceived += n;
  }
  if (paint && screen.Version() != drawnVersion_) DrawText();
}

void TerminalWindow::Idle() {
  Window::Idle();
  if (breakUntil_ != 0 && M().Milliseconds() >= breakUntil_) {
    breakUntil_ = 0;
    if (lineUp) driver.SetBreak(false);
  }
  CheckLine();
  Drain(false);
  if (send_ && lineUp) SendPiece();
  Drain(true);
  ShowStatusText();
}

std::string TerminalWindow::StatusText() const {
  std::string s = LineTitle(TheCommSettings.line);
  s += kBox;
  s += dtr_ ? "DTR" : "dtr";
  s += kBox;
  s += rts_ ? "RTS" : "rts";
  if (TheCommSettings.ascii.localEcho) s += std::string(1, kBox) + "ECHO";
  if (screen.HexView()) s += std::string(1, kBox) + "HEX";
  if (breakUntil_ != 0) s += std::string(1, kBox) + "BREAK";
  if (!logName_.empty()) s += std::string(1, kBox) + "LOG " + logName_;
  if (send_) {
    const size_t total = std::max<size_t>(send_->Total(), 1);
    s += std::string(1, kBox) + (send_->Raw() ? "Raw " : "Text ") + sendName_ + " " +
         std::to_string(send_->Sent()) + "/" + std::to_string(send_->Total()) + " " +
         std::to_string(send_->Sent() * 100 / total) + "% Esc stops";
  }
  if (gone_) s += std::string(1, kBox) + "device gone";
  return s;
}

void TerminalWindow::ShowStatusText() {
  if (!views::TheStatusLine) return;
  const bool front = owner != nullptr && owner->Current() == this;
  const std::string want = front ? StatusText() : std::string();
  if (want == statusShown_) return;
  statusShown_ = want;
  views::TheStatusLine->SetText(want);
}

void TerminalWindow::Scroll(long rows) {
  const size_t total =
      screen.RowCount(static_cast<size_t>(Columns()), TheCommSettings.ascii.wrapAtWidth != 0);
  const long most =
      total > static_cast<size_t>(RowsShown()) ? static_cast<long>(total) - RowsShown() : 0;
  scrolledBack = static_cast<size_t>(std::clamp(static_cast<long>(scrolledBack) + rows, 0L, most));
  DrawText();
}

bool TerminalWindow::CtrlKChord(views::Event& e) {
  ctrlKPending_ = false;
  switch (ChordLetter(e)) {
    case 'S':
      ClearEvent(e);
      AskFileToSend(false);
      return true;
    case 'R':
      ClearEvent(e);
      AskFileToSend(true);
      return true;
    case 'B':
      StartBreak();
      break;
    case 'D':
      ToggleDtr();
      break;
    case 'T':
      ToggleRts();
      break;
    case 'E':
      TheCommSettings.ascii.localEcho = TheCommSettings.ascii.localEcho ? 0 : 1;
      break;
    case 'X':
      ToggleHex();
      break;
    case 'L':
      ClearEvent(e);
      AskLogFile();
      return true;
    case 'P':
      // The App runs the settings dialog.
      e.what = views::evt::kCommand;
      e.command = cmd::kTextSendSetup;
      e.infoPtr = nullptr;
      return true;
    default:
      return false;
  }
  ClearEvent(e);
  ShowStatusText();
  if (screen.Version() != drawnVersion_) DrawText();
  return true;
}

bool TerminalWindow::CellAt(views::Point p, int& row, int& col) const {
  const int x = p.x - (bounds.x1 + kTextLeft), y = p.y - (bounds.y1 + kTextTop);
  row = std::clamp(y / 16, 0, std::max(0, RowsShown() - 1));
  col = std::clamp(x / 8, 0, std::max(0, Columns() - 1));
  return x >= 0 && y >= 0 && x < Columns() * 8 && y < RowsShown() * 16;
}

void TerminalWindow::Select(int row1, int col1, int row2, int col2) {
  sel_[0] = row1;
  sel_[1] = col1;
  sel_[2] = row2;
  sel_[3] = col2;
  hasSelection_ = true;
  selectionVersion_ = screen.Version();
}

void TerminalWindow::ClearSelection() { hasSelection_ = false; }

void TerminalWindow::OrderedSelection(int& r1, int& c1, int& r2, int& c2) const {
  r1 = sel_[0];
  c1 = sel_[1];
  r2 = sel_[2];
  c2 = sel_[3];
  if (r2 < r1 || (r2 == r1 && c2 < c1)) {
    std::swap(r1, r2);
    std::swap(c1, c2);
  }
}

std::string TerminalWindow::SelectedText() const {
  if (!hasSelection_) return {};
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  OrderedSelection(r1, c1, r2, c2);
  const std::vector<TerminalScreen::Row> rows =
      screen.Cells(static_cast<size_t>(std::max(1, Columns())),
                   static_cast<size_t>(std::max(0, RowsShown())),
                   TheCommSettings.ascii.wrapAtWidth != 0, scrolledBack);
  // The rows are shown from the top of the text area.
  std::string text;
  for (int r = r1; r <= r2 && r >= 0 && static_cast<size_t>(r) < rows.size(); ++r) {
    const std::string& t = rows[static_cast<size_t>(r)].text;
    if (r > r1 && !rows[static_cast<size_t>(r)].continued) text += '\n';
    size_t from = r == r1 ? static_cast<size_t>(c1) : 0;
    size_t to = r == r2 ? static_cast<size_t>(c2) + 1 : t.size();
    // Whole characters: a selection that ends on a lead byte takes its pair.
    if (IsTrailAt(t, from)) --from;
    to = std::min(to, t.size());
    if (IsTrailAt(t, to)) ++to;
    if (from < to) {
      std::string piece = t.substr(from, to - from);
      // Trailing blanks of a row are the screen's, not the board's.
      if (r < r2 || to >= t.size())
        while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      text += piece;
    }
  }
  return text;
}

bool TerminalWindow::CopySelection() {
  const std::string text = SelectedText();
  platform::HostClipboard* clip = DesktopClipboard();
  if (text.empty() || clip == nullptr) return false;
  return clip->SetText(platform::Gb2312ToUtf8(text).value_or(text));
}

bool TerminalWindow::PasteClipboard() {
  platform::HostClipboard* clip = DesktopClipboard();
  if (!lineUp || clip == nullptr) return false;
  const std::optional<std::string> utf8 = clip->Text();
  if (!utf8 || utf8->empty()) return false;
  StopSend();
  // Characters GB2312 lacks go as "?".
  send_ = PacedSend::Text(platform::Gb(*utf8), LineEnd(TheCommSettings.ascii),
                          TheCommSettings.pacing, false);
  sendName_ = "Paste";
  return true;
}

void TerminalWindow::DragSelect(views::Event& e) {
  int row = 0, col = 0;
  CellAt(e.where, row, col);
  Select(row, col, row, col);
  hasSelection_ = false;  // a click alone selects nothing
  const int anchorRow = row, anchorCol = col;
  DrawText();
  for (;;) {
    ClearEvent(e);
    GetEvent(e);
    if (e.what == views::evt::kMouseUp) break;
    if ((e.what & views::evt::kMouse) != 0 && (e.buttons & 1) == 0) break;
    if (e.what != views::evt::kMouseMove && e.what != views::evt::kMouseAuto) continue;
    CellAt(e.where, row, col);
    Select(anchorRow, anchorCol, row, col);
    DrawText();
  }
  ClearEvent(e);
  if (hasSelection_) CopySelection();
}

void TerminalWindow::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kKeyDown) {
    if (ctrlKPending_) {
      if (e.buttons == 0 && CtrlKChord(e)) return;
      ctrlKPending_ = false;
      SendBytes("\x0B");  // the Ctrl+K was meant for the board after all
    }
    if (Sending() && e.keyCode == key::kEsc) {
      StopSend();
      ClearEvent(e);
      return;
    }
    const int page = std::max(1, RowsShown() - 1);
    if (e.keyCode == key::kPgUp || e.keyCode == key::kPgDn) {
      Scroll(e.keyCode == key::kPgUp ? page : -page);
      ClearEvent(e);
      return;
    }
    const std::string bytes = KeyBytes(e, TheCommSettings.ascii);
    if (!bytes.empty()) {
      if (e.keyCode == key::kCtrlK && e.buttons == 0)
        ctrlKPending_ = true;
      else
        SendBytes(bytes);
      scrolledBack = 0;
      ClearEvent(e);
      if (screen.Version() != drawnVersion_) DrawText();
      return;
    }
  } else if (e.what == views::evt::kMouseWheel && views::RectContains(e.where, bounds)) {
    Scroll(-kWheelRows * static_cast<long>(e.wheel));
    ClearEvent(e);
    return;
  } else if (e.what == views::evt::kMouseDown && e.buttons == 1 && !e.double_) {
    int row = 0, col = 0;
    if (CellAt(e.where, row, col)) {
      DragSelect(e);
      return;
    }
  } else if (e.what == views::evt::kCommand) {
    if (e.command == cmd::kCopy) {
      CopySelection();
      ClearEvent(e);
      return;
    }
    if (e.command == cmd::kPaste) {
      PasteClipboard();
      ClearEvent(e);
      return;
    }
  }
  Window::HandleEvent(e);
}

void TerminalWindow::Draw() {
  Window::Draw();
  DrawText();
}

void TerminalWindow::DrawText() {
  drawnVersion_ = screen.Version();
  if (hasSelection_ && selectionVersion_ != screen.Version()) hasSelection_ = false;
  const size_t cols = static_cast<size_t>(std::max(1, Columns()));
  const size_t rowsShown = static_cast<size_t>(std::max(0, RowsShown()));
  screen.SetScreenRows(std::max<size_t>(rowsShown, 1));
  const bool wrap = TheCommSettings.ascii.wrapAtWidth != 0;
  std::vector<TerminalScreen::Row> rows = screen.Cells(cols, rowsShown, wrap, scrolledBack);
  const int column = (bounds.x1 + kTextLeft) / 8;
  const int top = bounds.y1 + kTextTop;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  OrderedSelection(r1, c1, r2, c2);
  views::HideMouse();
  for (size_t r = 0; r < rowsShown; ++r) {
    TerminalScreen::Row row = r < rows.size() ? rows[r] : TerminalScreen::Row{};
    row.attrs.resize(row.text.size(), static_cast<char>(kTextAttribute));
    row.text = Padded(row.text, cols);
    row.attrs.resize(cols, static_cast<char>(kTextAttribute));
    if (hasSelection_ && static_cast<int>(r) >= r1 && static_cast<int>(r) <= r2) {
      const size_t from = static_cast<int>(r) == r1 ? static_cast<size_t>(c1) : 0;
      const size_t to = static_cast<int>(r) == r2 ? static_cast<size_t>(c2) + 1 : cols;
      for (size_t i = from; i < std::min(to, cols); ++i) {
        const uint8_t a = static_cast<uint8_t>(row.attrs[i]);
        row.attrs[i] = static_cast<char>(((a & 0x0F) << 4) | (a >> 4));
      }
    }
    // Runs of one attribute, never splitting a pair.
    size_t i = 0;
    while (i < cols) {
      size_t j = i;
      while (j < cols && row.attrs[j] == row.attrs[i]) ++j;
      if (j < cols && IsTrailAt(row.text, j)) ++j;
      screen::PutText(column + static_cast<int>(i), top + static_cast<int>(r) * 16,
                      row.text.substr(i, j - i), static_cast<uint8_t>(row.attrs[i]));
      i = j;
    }
  }
  // The cursor, where the next received byte goes.
  size_t crow = 0, ccol = 0;
  if (scrolledBack == 0 && !rows.empty() && screen.CursorCell(cols, rowsShown, wrap, crow, ccol) &&
      crow < rows.size()) {
    const std::string& line = rows[crow].text;
    const uint8_t c = ccol < line.size() ? static_cast<uint8_t>(line[ccol]) : ' ';
    const std::string cell(1, c < 0x80 ? static_cast<char>(c) : ' ');
    screen::PutText(column + static_cast<int>(ccol), top + static_cast<int>(crow) * 16, cell,
                    kCursorAttribute);
  }
  views::ShowMouse();
}

}  // namespace veltrane::comm
