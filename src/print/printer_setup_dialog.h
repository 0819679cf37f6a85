// "设置打印机": the kind of printer, lines per page and TAB width (typed or
// spun, each with a range check on OK), and printing into a file. When it
// ends with OK the controls store their texts and the page length and TAB
// width are computed from them; a text outside its range is refused with
// the range-error box, so its number stays as it was.
#pragma once

#include "print/printer_settings.h"
#include "views/event.h"
#include "views/window.h"

namespace veltrane::print {

class PrinterSetupDialog : public views::Window {
 public:
  static constexpr int kWidth = 350;
  static constexpr int kHeight = 300;

  // Controls bound to `s`. Focus on the printer types, centred; not yet
  // inserted anywhere.
  explicit PrinterSetupDialog(PrinterSettings& s);

  void SaveData() override;

  PrinterSettings& settings;
};

// Runs the dialog on `app`'s desktop on the global settings; `e` is the
// main loop's shared event record.
void RunPrinterSetupDialog(views::Window& app, views::Event& e);

}  // namespace veltrane::print
