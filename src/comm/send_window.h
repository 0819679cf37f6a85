// Tools > Send File: the file goes out over the serial line as the
// synchronisation byte (repeated every 0.1 s in handshake mode until the
// board answers E0), the header and the raw bytes, up to 100 bytes an idle
// pass. The window closes itself at the end (OK), or with "中止" or Esc
// (cancel) at any time, an Esc while the transmitter is stalled included.
#pragma once

#include <cstdint>
#include <string>

#include "comm/transfer_window.h"
#include "views/view.h"

namespace veltrane::comm {

class SendWindow : public TransferWindow {
 public:
  static constexpr int kPiece = 100;      // bytes sent per idle pass
  static constexpr int32_t kRepeat = 10;  // hundredths between synchronisation bytes

  // `path` names an existing file.
  explicit SendWindow(const std::string& path, UartDriver& driver = TheUartDriver());
  ~SendWindow() override;

  void HandleEvent(views::Event& e) override;

  uint8_t failed = 0;
  uint8_t connected = 0;
  uint16_t file = 0;  // DOS handle; 0 while none is open
  std::string path;
  std::string name;
  uint32_t size = 0;
  uint32_t fileTime = 0;
  uint32_t sent = 0;
  uint16_t attributes = 0;
  views::Timer* handshakeTimer = nullptr;

 private:
  bool OpenFile();
  void Connect();
  // One SendByte; false when Esc stopped it.
  bool Send(uint8_t b);
  void SendPiece(views::Event& e);

  bool aborted_ = false;
};

}  // namespace veltrane::comm
