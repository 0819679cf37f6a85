#include "comm/send_window.h"

#include <algorithm>

#include "comm/transfer_header.h"
#include "comm/transfer_status.h"
#include "platform/gb2312_codec.h"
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
  if (TheCommSettings.protocol.waitForAnswer) handshakeTimer = AddTimer(kRepeat);
  stallTimer = AddTimer(kStall);
  stallTimer->Stop();
  Queue({kSyncByte});
  Drain();
}

views::Timer* SendWindow::AddTimer(int32_t period) {
  views::View* focused = group->Current();
  auto* timer = new views::Timer(period);
  Insert(timer);
  group->SetCurrent(focused);
  return timer;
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
}

void SendWindow::Queue(const std::vector<uint8_t>& bytes) {
  outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
}

bool SendWindow::Drain() {
  const size_t before = taken_;
  while (taken_ < outgoing_.size() && driver.TrySendByte(outgoing_[taken_])) ++taken_;
  const bool moved = taken_ != before;
  if (taken_ == outgoing_.size()) {
    outgoing_.clear();
    taken_ = 0;
  }
  if (moved && stalled) {
    stalled = false;
    ShowText("File:" + path);
  }
  // The stall time runs from the last byte the transmitter took, and only
  // while bytes wait for it.
  if (outgoing_.empty())
    stallTimer->Stop();
  else if (moved || (!stallTimer->active && !stalled))
    stallTimer->Restart();
  return outgoing_.empty();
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
  Queue(EncodeHeader(h));
  Drain();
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
  Queue(std::vector<uint8_t>(piece, piece + got));
  Drain();
  sent += got;
  ShowFraction(size ? static_cast<double>(sent) / size : 1.0);
}

void SendWindow::BoardGone() {
  CloseLine();
  outgoing_.clear();
  taken_ = 0;
  ShowText(platform::Gb("目标板已断开"));
}

void SendWindow::HandleEvent(views::Event& e) {
  TransferWindow::HandleEvent(e);
  if (failed || !lineUp) return;
  if (e.what == views::evt::kNothing) {
    if (driver.CarrierLost()) {
      BoardGone();
      return;
    }
    // Whatever the transmitter did not take comes first; while it is busy
    // the pass goes back to the loop.
    if (!Drain()) return;
    if (!connected) {
      if (!TheCommSettings.protocol.waitForAnswer)
        Connect();
      else if (driver.rxCount > 0 && driver.ReceiveByte() == kAnswerByte)
        Connect();
    } else {
      SendPiece(e);
    }
  } else if (e.what == views::evt::kCommand && e.command == cmd::kTimerExpired) {
    if (e.infoPtr == handshakeTimer && !connected) {
      // One synchronisation byte at a time: none piles up behind a busy line.
      if (outgoing_.empty()) Queue({kSyncByte});
      Drain();
      handshakeTimer->Restart();
      ClearEvent(e);
    } else if (e.infoPtr == stallTimer) {
      stallTimer->Stop();
      stalled = true;
      ShowText(platform::Gb("目标板不接收数据"));
      ClearEvent(e);
    }
  }
}

}  // namespace veltrane::comm
