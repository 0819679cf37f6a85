#include "comm/send_string_dialog.h"

#include "controls/button.h"
#include "controls/dialog.h"
#include "controls/input_line.h"
#include "controls/label.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::comm {

using platform::Gb;

namespace {
constexpr uint8_t kRedText = 4;
constexpr int kLineCells = 40;
}  // namespace

views::Window* MakeSendStringDialog(std::string& text) {
  auto* d =
      views::Window::Create<views::Window>(controls::DialogRect(420, 110), "Send String", true);
  d->Insert(new controls::Label(controls::label::kTransparent, 20, 45, Gb("字符串:"), kRedText));
  d->Insert(new controls::InputLine(85, 45, text, kLineCells, controls::line::kSunken));
  d->Insert(new controls::Button(120, 78, 180, 98, Gb("确定"), key::kAltO, cmd::kOk));
  d->Insert(new controls::Button(240, 78, 300, 98, Gb("放弃"), key::kAltC, cmd::kCancel));
  controls::FinishDialog(*d, 2);
  return d;
}

bool RunSendStringDialog(views::Window& app, std::string& text, views::Event& e) {
  return app.ExecDialog(MakeSendStringDialog(text), e);
}

}  // namespace veltrane::comm
