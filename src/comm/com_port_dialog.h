// "设置串行口": port, data bits, stop bits, baud rate (typed, spun or taken
// from a drop-down of the usual rates), ring sizes and parity. When it ends
// with OK the controls store their values and the line settings are derived
// again, so the next transfer opens with them. A baud rate or ring size
// outside its range is refused with the range-error box and keeps its old
// value; the other values are stored as usual.
#pragma once

#include "comm/comm_settings.h"
#include "views/window.h"

namespace veltrane::comm {

class ComPortDialog : public views::Window {
 public:
  static constexpr int kWidth = 370;
  static constexpr int kHeight = 230;

  // Controls bound to `port`; `line` is derived on OK. Focus on the port
  // cluster, centred; not yet inserted anywhere.
  ComPortDialog(PortSettings& port, LineSettings& line);

  void SaveData() override;

  PortSettings& port;
  LineSettings& line;
};

// Runs the dialog on `app`'s desktop on the global settings; `e` is the
// main loop's shared event record.
void RunComPortDialog(views::Window& app, views::Event& e);

}  // namespace veltrane::comm
