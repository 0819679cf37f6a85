#include "comm/receive_window.h"

#include <cstdio>

#include "comm/transfer_status.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/strings.h"
#include "views/commands.h"

namespace veltrane::comm {

namespace {

platform::Dos& D() { return platform::Machine::Current().dos; }

bool Exists(const std::string& path) {
  uint8_t attr = 0;
  return D().GetAttributes(path, attr) == 0;
}

// A refused name shown with its control bytes as dots.
std::string Printable(const std::string& s) {
  std::string out;
  for (char c : s) out += static_cast<unsigned char>(c) < 0x20 ? '.' : c;
  return out;
}

std::string Refused(const std::string& why) { return platform::Gb(" 拒收(") + why + ")"; }

}  // namespace

std::string TemporaryName(const std::string& avoid) {
  for (unsigned n = 0;; ++n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "VRX$%04X.TMP", n & 0xFFFF);
    const std::string candidate = buf;
    if (screen::UpperCase(candidate) != screen::UpperCase(avoid) && !Exists(candidate))
      return candidate;
    if (n == 0xFFFF) return candidate;
  }
}

std::string FreeNameLike(const std::string& name) {
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string candidate;
  for (unsigned n = 1; n <= 9999999; ++n) {
    const std::string suffix = "~" + std::to_string(n);
    size_t keep = std::min(base.size(), 8 - suffix.size());
    // A two-byte character is kept whole or not at all.
    if (keep < base.size() && screen::InsideGbCharacter(base, keep)) --keep;
    candidate = base.substr(0, keep) + suffix + ext;
    if (!Exists(candidate)) break;
  }
  return candidate;
}

ReceiveWindow::ReceiveWindow(UartDriver& uartDriver)
    : TransferWindow("Receive File", "File:", uartDriver) {
  ShowStatus(ReceiveStatusText("", TheCommSettings.line));
  StartLine();
}

ReceiveWindow::~ReceiveWindow() {
  // "中止" in the middle of a file: its part goes, any file of its name stays.
  if (file) DropFile("");
}

void ReceiveWindow::HandleEvent(views::Event& e) {
  TransferWindow::HandleEvent(e);
  if (!lineUp || e.what != views::evt::kNothing) return;
  if (answerDue_ && driver.TrySendByte(kAnswerByte)) answerDue_ = false;
  if (driver.rxCount > 0) {
    TakeByte(driver.ReceiveByte());
  } else if (driver.CarrierLost()) {
    // Everything the board sent before it went has been taken.
    BoardGone();
  }
}

void ReceiveWindow::TakeByte(uint8_t b) {
  if (receiving) {
    Receive(b);
    return;
  }
  switch (parser_.Feed(b)) {
    case HeaderParser::Result::kSynced:
      if (TheCommSettings.protocol.waitForAnswer && !driver.TrySendByte(kAnswerByte))
        answerDue_ = true;
      break;
    case HeaderParser::Result::kNoName:
      ShowText(FileLine("", Refused(platform::Gb("没有文件名"))));
      break;
    case HeaderParser::Result::kComplete:
      BeginFile(parser_.Header());
      break;
    case HeaderParser::Result::kNothing:
      break;
  }
}

// Everything waiting in the ring, up to the announced size, in one write.
void ReceiveWindow::Receive(uint8_t b) {
  pending_.clear();
  for (;;) {
    pending_.push_back(b);
    ++counter;
    if (counter >= size || driver.rxCount == 0) break;
    b = driver.ReceiveByte();
  }
  uint32_t written = 0;
  if (!writeFailed_ && file &&
      (D().Write(file, pending_.data(), static_cast<uint32_t>(pending_.size()), written) != 0 ||
       written != pending_.size()))
    writeFailed_ = true;  // the rest of the file is still counted off the line
  ShowFraction(static_cast<double>(counter) / size);
  if (counter >= size) FinishFile();
}

void ReceiveWindow::BeginFile(const FileHeader& header) {
  std::string why;
  const std::string safe = SafeReceivedName(header.name, why);
  if (safe.empty()) {
    ShowText(FileLine(Printable(header.name), Refused(why)));
    return;
  }
  name = safe;
  size = header.size;
  fileTime = header.fileTime;
  // Only read-only means something on the host; directory, volume, hidden
  // and system bits from a board are not taken.
  attributes = header.attributes & platform::dos_attr::kReadOnly;
  ShowStatus(ReceiveStatusText(name, TheCommSettings.line));
  counter = 0;
  failed = 0;
  writeFailed_ = false;
  tempName = TemporaryName(name);
  uint16_t handle = 0;
  if (D().Create(tempName, 0, handle) != 0) {
    failed = 1;
    ShowText(FileLine(name, " cannot be created"));
    return;
  }
  file = handle;
  ShowText(FileLine(name, ""));
  ResetProgress();
  if (size == 0) {
    ShowFraction(1.0);
    FinishFile();
    return;
  }
  receiving = 1;
}

void ReceiveWindow::FinishFile() {
  receiving = 0;
  counter = 0;
  platform::Dos& dos = D();
  if (writeFailed_) {
    DropFile(FileLine(name, " write error"));
    failed = 1;
    return;
  }
  dos.SetFileTime(file, static_cast<uint16_t>(fileTime & 0xFFFF),
                  static_cast<uint16_t>(fileTime >> 16));
  dos.Close(file);
  file = 0;
  uint8_t existing = 0;
  if (dos.GetAttributes(name, existing) == 0 && dos.Delete(name) != 0) {
    KeepBeside(platform::Gb((existing & platform::dos_attr::kDirectory) ? "是目录" : "只读"));
    return;
  }
  if (dos.Rename(tempName, name) != 0) {
    DropFile(FileLine(name, " cannot be created"));
    failed = 1;
    return;
  }
  if (attributes & platform::dos_attr::kReadOnly) dos.SetAttributes(name, attributes);
  ShowText(FileLine(name, " Completed"));
}

void ReceiveWindow::KeepBeside(const std::string& why) {
  platform::Dos& dos = D();
  const std::string kept = FreeNameLike(name);
  if (dos.Rename(tempName, kept) != 0) {
    DropFile(FileLine(name, " cannot be created"));
    failed = 1;
    return;
  }
  if (attributes & platform::dos_attr::kReadOnly) dos.SetAttributes(kept, attributes);
  // Both are 8.3 names: at most 12 + 4 + 1 + 4 + 12 bytes, within the line.
  ShowText(name + why + platform::Gb(",存为") + kept);
}

void ReceiveWindow::DropFile(const std::string& why) {
  receiving = 0;
  if (file) D().Close(file);
  file = 0;
  D().Delete(tempName);
  if (!why.empty()) ShowText(why);
}

void ReceiveWindow::BoardGone() {
  const bool cutOff = file != 0;
  DropFile("");
  parser_.Reset();
  answerDue_ = false;
  CloseLine();
  static const std::string gone = platform::Gb("目标板已断开");
  if (cutOff) {
    // Nothing of the file was kept.
    ResetProgress();
    ShowText(FileLine(name, " " + gone));
  } else {
    ShowText(gone);
  }
}

}  // namespace veltrane::comm
