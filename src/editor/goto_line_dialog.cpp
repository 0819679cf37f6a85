/*
 * Builds a dialog around one number field bound to the caller's variable and runs it through the
 * app's ExecDialog, which reports whether OK ended it.
 */
#include "editor/goto_line_dialog.h"

#include "controls/button.h"
#include "controls/dialog.h"
#include "controls/input_line.h"
#include "controls/label.h"
#include "controls/number_line.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"

namespace veltrane::editor {

using platform::Gb;

namespace {
constexpr uint8_t kRedText = 4;
}

views::Window* MakeGoToLineDialog(int16_t& line) {
  auto* d = views::Window::Create<views::Window>(controls::DialogRect(260, 100), Gb("跳转至特定行"),
                                                 true);
  d->Insert(new controls::Label(controls::label::kTransparent, 20, 45, Gb("行号:"), kRedText));
  // The field is given `line` itself, so that variable has to outlive the dialog.
  d->Insert(
      new controls::NumberLine(65, 45, line, 12, controls::line::kSunken | controls::line::kSpin));
  d->Insert(new controls::Button(180, 40, 240, 60, Gb("确定"), key::kAltO, cmd::kOk));
  d->Insert(new controls::Button(180, 70, 240, 90, Gb("放弃"), key::kAltC, cmd::kCancel));
  controls::FinishDialog(*d, 2);
  return d;
}

bool RunGoToLineDialog(views::Window& app, int16_t& line, views::Event& e) {
  // Set before the dialog is built, so the field starts from 1; the caller's earlier value is lost
  // even on cancel.
  line = 1;
  return app.ExecDialog(MakeGoToLineDialog(line), e);
}

}  // namespace veltrane::editor
