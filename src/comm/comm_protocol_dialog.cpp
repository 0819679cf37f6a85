#include "comm/comm_protocol_dialog.h"

#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/dialog.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"

namespace veltrane::comm {

using platform::Gb;

views::Window* MakeCommProtocolDialog(ProtocolSettings& s) {
  auto* d = views::Window::Create<views::Window>(controls::DialogRect(350, 200), Gb("设置通信参数"),
                                                 true);
  auto* boxes = new controls::CheckBoxes(20, 40, 320, 100, Gb("文件传送协议:"));
  boxes->AddCheckBox(Gb("发送时等待对方应答."), s.waitForAnswer);
  boxes->AddCheckBox(Gb("使用循环冗余校验码(CRC)."), s.useCrc);
  d->Insert(boxes);
  d->Insert(new controls::Button(100, 170, 160, 190, Gb("确定"), 0, cmd::kOk));
  d->Insert(new controls::Button(180, 170, 240, 190, Gb("放弃"), 0, cmd::kCancel));
  d->Insert(new controls::Button(260, 170, 320, 190, Gb("帮助"), key::kF1, cmd::kHelp));
  controls::FinishDialog(*d);
  return d;
}

void RunCommProtocolDialog(views::Window& app, views::Event& e) {
  app.ExecView(MakeCommProtocolDialog(TheCommSettings.protocol), e);
}

}  // namespace veltrane::comm
