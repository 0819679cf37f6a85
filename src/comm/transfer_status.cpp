#include "comm/transfer_status.h"

#include "views/status_line.h"

namespace veltrane::comm {

namespace {
constexpr char kBox = '\0';
}

std::string LineFields(const LineSettings& line) {
  std::string s;
  for (const std::string& field :
       {"COM" + std::to_string(line.linePort), std::to_string(line.lineBaud),
        std::to_string(line.lineDataBits), std::to_string(line.lineStopBits),
        std::string(1, line.lineParity)}) {
    s += kBox;
    s += field;
  }
  return s;
}

std::string SendStatusText(const std::string& name, const LineSettings& line, bool connected) {
  return "Send File:" + name + LineFields(line) + kBox +
         (connected ? "Now Sending..." : "Waiting to connect");
}

std::string ReceiveStatusText(const std::string& name, const LineSettings& line) {
  return "Receive File:" + (name.empty() ? std::string(12, ' ') : name) + LineFields(line);
}

void ShowStatus(const std::string& text) {
  if (views::TheStatusLine) views::TheStatusLine->SetText(text);
}

}  // namespace veltrane::comm
