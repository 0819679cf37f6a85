#include "debug/simulator_dialog.h"

#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/dialog.h"
#include "controls/label.h"
#include "controls/number_line.h"
#include "controls/radio_buttons.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/window.h"

namespace veltrane::debug {

using platform::Gb;

views::Window* MakeSimulatorDialog(DebugSettings& s) {
  auto* d = views::Window::Create<views::Window>(controls::DialogRect(360, 300), Gb("模拟器"), true);
  auto* chip = new controls::RadioButtons(20, 40, 340, 90, Gb("芯片:"), s.chipChoice);
  chip->AddRadioButton(Gb("68HC11E9 (512字节RAM, 12K ROM)"));
  chip->AddRadioButton(Gb("68HC11A8 (256字节RAM, 8K ROM)"));
  d->Insert(chip);
  auto* mode = new controls::RadioButtons(20, 100, 340, 170, Gb("方式:"), s.modeChoice);
  mode->AddRadioButton(Gb("扩展方式 (外部RAM)"));
  mode->AddRadioButton(Gb("单片方式"));
  mode->AddRadioButton(Gb("自举方式 (程序由引导装入)"));
  d->Insert(mode);
  d->Insert(new controls::Label(controls::label::kTransparent, 20, 185, Gb("E时钟(kHz):"), 0x70));
  auto* clock = new controls::NumberLine(130, 185, s.eclockKhz, 8,
                                         controls::line::kSunken | controls::line::kSpin);
  clock->SetRange(Gb("E时钟"), 100, 10000);
  d->Insert(clock);
  auto* speed = new controls::CheckBoxes(20, 215, 340, 245, "");
  speed->AddCheckBox(Gb("全速运行"), s.fullSpeed);
  d->Insert(speed);
  d->Insert(new controls::Button(100, 265, 160, 285, Gb("确定"), 0, cmd::kOk));
  d->Insert(new controls::Button(200, 265, 260, 285, Gb("放弃"), 0, cmd::kCancel));
  controls::FinishDialog(*d, 1);
  return d;
}

bool RunSimulatorDialog(views::Window& app, views::Event& e) {
  return app.ExecDialog(MakeSimulatorDialog(TheDebugSettings), e);
}

}  // namespace veltrane::debug
