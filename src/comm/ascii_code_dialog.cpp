/*
 * Builds and runs the dialog for the text-mode options. Each check box is tied to one field of the
 * AsciiSettings passed in, so that object must outlive the dialog; RunAsciiCodeDialog passes the
 * global one.
 */
#include "comm/ascii_code_dialog.h"

#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/dialog.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"

namespace veltrane::comm {

using platform::Gb;

views::Window* MakeAsciiCodeDialog(AsciiSettings& s) {
  auto* d =
      views::Window::Create<views::Window>(controls::DialogRect(350, 230), Gb("ASCII码设置"), true);
  // Inserted ahead of the receiving group, which makes it the group that has the focus when the
  // dialog opens.
  auto* sending = new controls::CheckBoxes(20, 40, 320, 100, Gb("发送ASCII码:"));
  sending->AddCheckBox(Gb("发送以换行符结尾的行."), s.sendLineEnds);
  sending->AddCheckBox(Gb("本地响应键入的字符."), s.localEcho);
  d->Insert(sending);
  auto* receiving = new controls::CheckBoxes(20, 115, 320, 190, Gb("接收ASCII码:"));
  receiving->AddCheckBox(Gb("收到的字符行尾添加换行符."), s.addLineFeed);
  receiving->AddCheckBox(Gb("强制7位ASCII码."), s.force7Bit);
  receiving->AddCheckBox(Gb("超过终端宽度则自动换行."), s.wrapAtWidth);
  d->Insert(receiving);
  d->Insert(new controls::Button(100, 200, 160, 220, Gb("确定"), 0, cmd::kOk));
  d->Insert(new controls::Button(180, 200, 240, 220, Gb("放弃"), 0, cmd::kCancel));
  d->Insert(new controls::Button(260, 200, 320, 220, Gb("帮助"), key::kF1, cmd::kHelp));
  // Called after the last Insert, when the dialog has all its controls.
  controls::FinishDialog(*d);
  return d;
}

void RunAsciiCodeDialog(views::Window& app, views::Event& e) {
  app.ExecView(MakeAsciiCodeDialog(TheCommSettings.ascii), e);
}

}  // namespace veltrane::comm
