/*
 * Builds a dialog whose check boxes work directly on the fields of the settings passed in, and
 * runs it on the global record through the caller's window.
 */
#include "editor/editor_options_dialog.h"

#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/dialog.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"

namespace veltrane::editor {

using platform::Gb;

views::Window* MakeEditorOptionsDialog(EditorSettings& s) {
  auto* d = views::Window::Create<views::Window>(controls::DialogRect(340, 180),
                                                 Gb("设置编辑器环境"), true);
  // The boxes are bound to the fields of `s`, so `s` must outlive the dialog.
  auto* boxes = new controls::CheckBoxes(20, 40, 320, 110, Gb("编辑器选项:"));
  boxes->AddCheckBox(Gb("创建后备文件"), s.createBackup);
  boxes->AddCheckBox(Gb("自动缩进模式"), s.autoIndent);
  boxes->AddCheckBox(Gb("删除行尾空格"), s.deleteTrailingSpaces);
  boxes->AddCheckBox(Gb("显示行尾标志"), s.showEolMarks);
  boxes->AddCheckBox(Gb("生成制表符"), s.generateTabs);
  d->Insert(boxes);
  // Three buttons 60 wide with gaps of 10 end at 320, level with the right edge of the check
  // boxes.
  d->Insert(new controls::Button(120, 140, 180, 160, Gb("确定"), 0, cmd::kOk));
  d->Insert(new controls::Button(190, 140, 250, 160, Gb("放弃"), 0, cmd::kCancel));
  d->Insert(new controls::Button(260, 140, 320, 160, Gb("帮助"), key::kF1, cmd::kHelp));
  controls::FinishDialog(*d);
  return d;
}

void RunEditorOptionsDialog(views::Window& app, views::Event& e) {
  app.ExecView(MakeEditorOptionsDialog(TheEditorSettings), e);
}

}  // namespace veltrane::editor
