#include "comm/send_window.h"

#include <algorithm>

#include "comm/transfer_header.h"
#include "comm/transfer_status.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "views/commands.h"

namespace veltrane::comm {

namespace {
platform::Dos& D() { return platform::Machine::Current().dos; }
}  // namespace

SendWindow::SendWindow(const std::string& filePath, UartDriver& uartDriver)
    : TransferWindow("Send File", "File:" + filePath, uartDriver), path(filePath) {
  if (!OpenFile()) {
    failed = 1;
    return;
  }
  name = screen::FileNamePart(path);
  ShowStatus(SendStatusText(name, TheCommSettings.line, false));
  sent = 0;
  if (!StartLine()) {
    failed = 1;
    return;
  }
  if (TheCommSettings.protocol.waitForAnswer) {
    // The timer joins the window's members without taking the focus from
    // "中止", so Enter still presses it.
    views::View* focused = group->Current();
    handshakeTimer = new views::Timer(kRepeat);
    Insert(handshakeTimer);
    group->SetCurrent(focused);
  }
  Send(kSyncByte);
}

bool SendWindow::OpenFile() {
  platform::Dos& dos = D();
  uint16_t handle = 0;
  if (dos.Open(path, platform::OpenMode::kRead, handle) != 0) return false;
  file = handle;
  uint32_t end = 0, start = 0;
  uint8_t attr = 0;
  uint16_t time = 0, date = 0;
  if (dos.Seek(file, 0, platform::SeekFrom::kEnd, end) != 0 ||
      dos.Seek(file, 0, platform::SeekFrom::kStart, start) != 0 ||
      dos.GetAttributes(path, attr) != 0 || dos.GetFileTime(file, time, date) != 0)
    return false;
  size = end;
  attributes = attr;
  fileTime = static_cast<uint32_t>(time) | (static_cast<uint32_t>(date) << 16);
  return true;
}

SendWindow::~SendWindow() {
  if (file) D().Close(file);
  if (lineUp) driver.StopLine();
  ShowStatus("");
}

bool SendWindow::Send(uint8_t b) {
  if (aborted_ || driver.SendByte(b)) aborted_ = true;
  return !aborted_;
}

void SendWindow::Connect() {
  connected = 1;
  if (handshakeTimer) handshakeTimer->Stop();
  ShowStatus(SendStatusText(name, TheCommSettings.line, true));
  sent = 0;
  FileHeader h;
  h.attributes = attributes;
  h.size = size;
  h.fileTime = fileTime;
  h.name = name;
  for (uint8_t b : EncodeHeader(h))
    if (!Send(b)) return;
}

void SendWindow::SendPiece(views::Event& e) {
  if (sent >= size) {
    EndWith(e, cmd::kOk);
    return;
  }
  uint8_t piece[kPiece];
  uint32_t got = 0;
  const uint32_t want = std::min<uint32_t>(kPiece, size - sent);
  if (D().Read(file, piece, want, got) != 0 || got == 0) {
    EndWith(e, cmd::kOk);  // the file ended early: nothing more to send
    return;
  }
  for (uint32_t i = 0; i < got; ++i)
    if (!Send(piece[i])) return;
  sent += got;
  ShowFraction(size ? static_cast<double>(sent) / size : 1.0);
}

void SendWindow::HandleEvent(views::Event& e) {
  TransferWindow::HandleEvent(e);
  if (failed) return;
  if (aborted_) {
    // Esc while the transmitter was stalled: the send ends as with "中止".
    EndWith(e, cmd::kCancel);
    return;
  }
  if (e.what == views::evt::kNothing) {
    if (!connected) {
      if (!TheCommSettings.protocol.waitForAnswer)
        Connect();
      else if (driver.rxCount > 0 && driver.ReceiveByte() == kAnswerByte)
        Connect();
    } else {
      SendPiece(e);
    }
  } else if (e.what == views::evt::kCommand && e.command == cmd::kTimerExpired &&
             e.infoPtr == handshakeTimer && !connected) {
    Send(kSyncByte);
    handshakeTimer->Restart();
    ClearEvent(e);
  }
  if (aborted_) EndWith(e, cmd::kCancel);
}

}  // namespace veltrane::comm
