#include "print/printer_setup_dialog.h"

#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/dialog.h"
#include "controls/input_line.h"
#include "controls/label.h"
#include "controls/radio_buttons.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"

namespace veltrane::print {

using platform::Gb;

namespace {

constexpr uint8_t kLabelColour = 0x70;  // black on the dialog grey

controls::Label* NameLabel(int x, int y, const std::string& text) {
  return new controls::Label(controls::label::kTransparent, x, y, text, kLabelColour);
}

controls::InputLine* RangedLine(int x, int y, std::string& text, const std::string& name,
                                int32_t min, int32_t max) {
  auto* l =
      new controls::InputLine(x, y, text, 10, controls::line::kSunken | controls::line::kSpin);
  l->SetRange(name, min, max);
  return l;
}

}  // namespace

PrinterSetupDialog::PrinterSetupDialog(PrinterSettings& s)
    : Window(controls::DialogRect(kWidth, kHeight), Gb("设置打印机"), true), settings(s) {
  auto* types = new controls::RadioButtons(20, 45, 330, 140, Gb("打印机类型:"), s.printerType);
  types->AddRadioButton(Gb("EPSON及其兼容类型"));
  types->AddRadioButton(Gb("HP激光打印机及其兼容类型"));
  types->AddRadioButton(Gb("发送高亮ESC代码(ASCII)"));
  types->AddRadioButton(Gb("ADOBE(R) PostScript(R)"));
  Insert(types);

  Insert(NameLabel(20, 155, Gb("每页行数:")));
  Insert(RangedLine(100, 155, s.linesPerPageText, Gb("每页行数"), 10, 100));
  Insert(NameLabel(200, 155, Gb("TAB位:")));
  Insert(RangedLine(250, 155, s.tabWidthText, Gb("TAB位"), 1, 20));

  auto* device = new controls::CheckBoxes(20, 190, 330, 260, Gb("输出设备:"));
  device->AddCheckBox(Gb("输出到文件."), s.toFile);
  Insert(device);
  Insert(NameLabel(30, 230, Gb("文件名:")));
  Insert(new controls::InputLine(90, 230, s.outFileName, 28, controls::line::kSunken));

  Insert(new controls::Button(40, 270, 100, 290, Gb("确定"), 0, cmd::kOk));
  Insert(new controls::Button(140, 270, 200, 290, Gb("放弃"), 0, cmd::kCancel));
  Insert(new controls::Button(240, 270, 300, 290, Gb("帮助"), 0, cmd::kHelp));
  controls::FinishDialog(*this);
}

void PrinterSetupDialog::SaveData() {
  Window::SaveData();
  ApplyPrinterTexts(settings);
}

void RunPrinterSetupDialog(views::Window& app, views::Event& e) {
  app.ExecView(views::Window::Create<PrinterSetupDialog>(ThePrinterSettings), e);
}

}  // namespace veltrane::print
