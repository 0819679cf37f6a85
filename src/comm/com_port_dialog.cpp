/*
 * Builds and runs the serial port dialog. The constructor ties radio buttons and number lines to
 * the fields of the port settings, with a drop-down list of common speeds linked to the baud line.
 * SaveData lets the window store the controls' values and then derives the line settings from
 * them, so the two sets stay in step. RunComPortDialog opens it on the global settings.
 */
#include "comm/com_port_dialog.h"

#include <array>

#include "controls/button.h"
#include "controls/dialog.h"
#include "controls/input_line.h"
#include "controls/label.h"
#include "controls/list_viewer.h"
#include "controls/number_line.h"
#include "controls/radio_buttons.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"

namespace veltrane::comm {

using platform::Gb;

namespace {

// Each entry must lie within the baud line's range of 100 to 115200.
constexpr std::array<const char*, 12> kBaudRates = {"600",   "1200",  "2400",  "4800",
                                                    "7200",  "9600",  "14400", "19200",
                                                    "28800", "38400", "57600", "115200"};
constexpr uint8_t kLabelColour = 0x70;  // black on the dialog grey
constexpr int kBaudListCols = 10;
constexpr int kBaudListRows = 4;
// Room for the 12 rates above; raise it if the table grows past 15.
constexpr int kBaudListCapacity = 15;

controls::Label* NameLabel(int x, int y, const char* text) {
  return new controls::Label(controls::label::kTransparent, x, y, Gb(text), kLabelColour);
}

controls::NumberLine* RangedLine(int x, int y, int32_t& target, int cells, uint16_t flags,
                                 const char* name, int32_t min, int32_t max) {
  auto* l = new controls::NumberLine(x, y, target, cells, flags);
  l->SetRange(Gb(name), min, max);
  return l;
}

}  // namespace

ComPortDialog::ComPortDialog(PortSettings& port_, LineSettings& line_)
    : Window(controls::DialogRect(kWidth, kHeight), Gb("设置串行口"), true),
      port(port_),
      line(line_) {
  options |= views::opt::kAligned;

  // The order of the buttons carries meaning, as the settings hold a 1-based choice: COM3 is 3,
  // and 8 data bits is 4.
  auto* ports = new controls::RadioButtons(20, 45, 150, 98, Gb("串行口:"), port.portChoice);
  for (const char* p : {"COM1", "COM2", "COM3", "COM4"}) ports->AddRadioButton(p);
  Insert(ports);
  auto* dataBits = new controls::RadioButtons(155, 45, 270, 98, Gb("数据位:"), port.dataBitsChoice);
  for (const char* b : {"5位", "6位", "7位", "8位"}) dataBits->AddRadioButton(Gb(b));
  Insert(dataBits);
  auto* stopBits = new controls::RadioButtons(275, 45, 350, 98, Gb("停止位:"), port.stopBitsChoice);
  for (const char* b : {"1位", "2位"}) stopBits->AddRadioButton(Gb(b));
  Insert(stopBits);

  Insert(NameLabel(20, 115, "波特率:"));
  // 0x32: the frame, the drop-down arrow and (for Up) the spin bit.
  auto* baud =
      RangedLine(80, 115, port.baudSetting, 12,
                 controls::line::kSunken | controls::line::kSpin | controls::line::kDropDown,
                 "波特率", 100, 115200);
  Insert(baud);
  auto* rates = new controls::ListViewer(80, 133, kBaudListCols, kBaudListRows, kBaudListCapacity,
                                         controls::list::kDropDown | controls::list::kVerticalBar);
  for (const char* r : kBaudRates) rates->AddItem(r);
  baud->LinkList(rates);
  Insert(rates);

  const uint16_t spin = controls::line::kSunken | controls::line::kSpin;
  Insert(NameLabel(20, 143, "接收缓冲区:"));
  Insert(RangedLine(113, 143, port.rxBufferSetting, 8, spin, "接收缓冲区", 100, 60000));
  Insert(NameLabel(20, 171, "发送缓冲区:"));
  Insert(RangedLine(113, 171, port.txBufferSetting, 8, spin, "发送缓冲区", 100, 20000));

  // The captions follow the order none, odd, even of the settings file's parity names.
  auto* parity = new controls::RadioButtons(200, 115, 350, 190, Gb("奇偶校验:"), port.parityChoice);
  for (const char* p : {"无奇偶校验", "奇校验", "偶校验"}) parity->AddRadioButton(Gb(p));
  Insert(parity);

  Insert(new controls::Button(160, 200, 220, 220, Gb("确定"), 0, cmd::kOk));
  Insert(new controls::Button(225, 200, 285, 220, Gb("放弃"), 0, cmd::kCancel));
  Insert(new controls::Button(290, 200, 350, 220, Gb("帮助"), key::kF1, cmd::kHelp));
  controls::FinishDialog(*this);
}

void ComPortDialog::SaveData() {
  // Must come first: it stores the dialog's values in the port settings, and deriving before it
  // would use the old ones.
  Window::SaveData();
  DeriveLineSettings(port, line);
}

void RunComPortDialog(views::Window& app, views::Event& e) {
  app.ExecView(views::Window::Create<ComPortDialog>(TheCommSettings.port, TheCommSettings.line), e);
}

}  // namespace veltrane::comm
