#include "comm/terminal_window.h"

#include <algorithm>

#include "comm/terminal_keys.h"
#include "controls/file_dialog.h"
#include "platform/machine.h"
#include "screen/text_output.h"
#include "views/commands.h"
#include "views/keys.h"
#include "views/mouse.h"

namespace veltrane::comm {

TerminalWindow* TheTerminal = nullptr;

namespace {

constexpr int kLeft = 16;
constexpr int kTop = 40;
constexpr size_t kFileChunk = 512;
constexpr uint8_t kCtrlSChar = 0x13;

platform::Dos& D() { return platform::Machine::Current().dos; }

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

}  // namespace

std::string LineTitle(const LineSettings& line) {
  return "COM" + std::to_string(line.linePort) + " " + std::to_string(line.lineBaud) + " " +
         std::to_string(line.lineDataBits) + line.lineParity + std::to_string(line.lineStopBits);
}

bool TerminalHoldsLine() { return TheTerminal != nullptr && TheTerminal->lineUp; }

TerminalWindow* OpenTerminal(views::Group& desktop) {
  if (TheTerminal != nullptr && desktop.Contains(TheTerminal)) {
    if (TheTerminal->lineUp) {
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

TerminalWindow::TerminalWindow(UartDriver& uartDriver)
    : Window(TerminalBounds(), LineTitle(TheCommSettings.line), true), driver(uartDriver) {
  options |= views::opt::kAligned | views::opt::kResizable;
  sizeStep = views::Point{8, 16};
  std::string error;
  lineUp = driver.StartLine(error);
  if (!lineUp) screen.Feed(error + "\r\n", AsciiSettings{});
  TheTerminal = this;
}

TerminalWindow::~TerminalWindow() {
  StopFileSend();
  if (lineUp) driver.StopLine();
  lineUp = false;
  if (TheTerminal == this) TheTerminal = nullptr;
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

bool TerminalWindow::StartFileSend(const std::string& path) {
  StopFileSend();
  uint16_t handle = 0;
  if (!lineUp || D().Open(path, platform::OpenMode::kRead, handle) != 0) return false;
  sendFile_ = handle;
  fileEnded_ = false;
  return true;
}

void TerminalWindow::StopFileSend() {
  if (sendFile_ != 0) D().Close(sendFile_);
  sendFile_ = 0;
  fileBuffer_.clear();
  outgoing_.clear();
}

bool TerminalWindow::ReadFileLine(std::string& line) {
  for (;;) {
    const size_t end = fileBuffer_.find('\n');
    if (end != std::string::npos) {
      line = fileBuffer_.substr(0, end);
      fileBuffer_.erase(0, end + 1);
      break;
    }
    if (fileEnded_) {
      if (fileBuffer_.empty()) return false;
      line.swap(fileBuffer_);
      fileBuffer_.clear();
      break;
    }
    char chunk[kFileChunk];
    uint32_t got = 0;
    if (D().Read(sendFile_, chunk, kFileChunk, got) != 0 || got == 0)
      fileEnded_ = true;
    else
      fileBuffer_.append(chunk, got);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// One pass's share of the file: whole lines with the line end, at most
// kSendPiece bytes, each one paced by the transmitter.
void TerminalWindow::SendFilePiece() {
  size_t budget = kSendPiece;
  while (budget > 0 && sendFile_ != 0) {
    if (outgoing_.empty()) {
      std::string line;
      if (!ReadFileLine(line)) {
        StopFileSend();
        return;
      }
      outgoing_ = line + LineEnd(TheCommSettings.ascii);
    }
    const size_t n = std::min(budget, outgoing_.size());
    if (!SendBytes(outgoing_.substr(0, n))) {
      StopFileSend();  // Esc while the transmitter was stalled
      return;
    }
    outgoing_.erase(0, n);
    budget -= n;
  }
}

void TerminalWindow::AskFileToSend() {
  std::string name;
  if (owner != nullptr && controls::AskFileName(*owner, name, "Send Text File", "*.*"))
    StartFileSend(name);
}

void TerminalWindow::Drain(bool paint) {
  if (lineUp && driver.rxCount > 0) {
    uint8_t piece[kReadPiece];
    size_t n = 0;
    while (driver.rxCount > 0 && n < kReadPiece) piece[n++] = driver.ReceiveByte();
    screen.Feed(piece, n, TheCommSettings.ascii);
    bytesReceived += n;
  }
  if (paint && screen.Version() != drawnVersion_) DrawText();
}

void TerminalWindow::Idle() {
  Window::Idle();
  if (sendFile_ != 0) SendFilePiece();
  Drain(true);
}

void TerminalWindow::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kKeyDown) {
    const bool fileKey = ctrlKPending_ && e.buttons == 0 &&
                         (e.CharCode() == kCtrlSChar || e.CharCode() == 's' || e.CharCode() == 'S');
    if (fileKey) {
      ctrlKPending_ = false;
      ClearEvent(e);
      AskFileToSend();
      return;
    }
    if (ctrlKPending_) {
      ctrlKPending_ = false;
      SendBytes("\x0B");  // the Ctrl+K was meant for the board after all
    }
    if (Sending() && e.keyCode == key::kEsc) {
      StopFileSend();
      ClearEvent(e);
      return;
    }
    const int page = std::max(1, RowsShown() - 1);
    if (e.keyCode == key::kPgUp || e.keyCode == key::kPgDn) {
      const size_t total =
          screen.RowCount(static_cast<size_t>(Columns()), TheCommSettings.ascii.wrapAtWidth != 0);
      const size_t most = total > static_cast<size_t>(RowsShown()) ? total - RowsShown() : 0;
      if (e.keyCode == key::kPgUp)
        scrolledBack = std::min(most, scrolledBack + page);
      else
        scrolledBack = scrolledBack > static_cast<size_t>(page) ? scrolledBack - page : 0;
      DrawText();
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
  }
  Window::HandleEvent(e);
}

void TerminalWindow::Draw() {
  Window::Draw();
  DrawText();
}

void TerminalWindow::DrawText() {
  drawnVersion_ = screen.Version();
  const size_t cols = static_cast<size_t>(std::max(1, Columns()));
  const size_t rowsShown = static_cast<size_t>(std::max(0, RowsShown()));
  const bool wrap = TheCommSettings.ascii.wrapAtWidth != 0;
  const std::vector<std::string> rows = screen.Rows(cols, rowsShown, wrap, scrolledBack);
  const int column = (bounds.x1 + kTextLeft) / 8;
  const int top = bounds.y1 + kTextTop;
  views::HideMouse();
  for (size_t r = 0; r < rowsShown; ++r) {
    const std::string text = r < rows.size() ? rows[r] : std::string();
    screen::PutText(column, top + static_cast<int>(r) * 16, Padded(text, cols), kTextAttribute);
  }
  // The cursor, where the next received byte goes.
  if (scrolledBack == 0 && !rows.empty()) {
    const std::string& line = screen.Lines().back();
    size_t at = screen.Column();
    size_t row = rows.size() - 1;
    if (wrap) {
      const std::vector<std::string> pieces = WrapLine(line, cols);
      size_t k = 0, start = 0;
      while (k + 1 < pieces.size() && at >= start + pieces[k].size()) start += pieces[k++].size();
      at -= start;
      const size_t fromEnd = pieces.size() - 1 - k;
      row = fromEnd <= row ? row - fromEnd : rows.size();
    }
    if (at < cols && row < rows.size()) {
      const uint8_t c = at < line.size() ? static_cast<uint8_t>(line[at]) : ' ';
      const std::string cell(1, c < 0x80 ? static_cast<char>(c) : ' ');
      screen::PutText(column + static_cast<int>(at), top + static_cast<int>(row) * 16, cell,
                      kCursorAttribute);
    }
  }
  views::ShowMouse();
}

}  // namespace veltrane::comm
