/*
 * Builds the replace dialog and runs it over the global search settings. The input lines, check
 * boxes and radio groups are each handed a settings field, so no copying between dialog and
 * settings is done here. The command of the button that ends the dialog decides whether a search
 * follows and whether it covers one match or all.
 */
#include "editor/replace_dialog.h"

#include "controls/button.h"
#include "controls/check_boxes.h"
#include "controls/dialog.h"
#include "controls/input_line.h"
#include "controls/label.h"
#include "controls/radio_buttons.h"
#include "editor/find_dialog.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::editor {

using platform::Gb;

namespace {
using key::kAltA;
constexpr uint8_t kLabelColour = 0x70;  // black on the dialog grey
}  // namespace

views::Window* MakeReplaceDialog(SearchSettings& s) {
  auto* d =
      views::Window::Create<views::Window>(controls::DialogRect(350, 215), Gb("替换字符串"), true);
  d->Insert(
      new controls::Label(controls::label::kTransparent, 20, 30, Gb("原字串:"), kLabelColour));
  d->Insert(new controls::InputLine(90, 30, s.searchText, 30, controls::line::kSunken));
  d->Insert(
      new controls::Label(controls::label::kTransparent, 20, 55, Gb("新字串:"), kLabelColour));
  d->Insert(new controls::InputLine(90, 55, s.replaceText, 30, controls::line::kSunken));
  auto* options = new controls::CheckBoxes(20, 85, 160, 175, Gb("设置:"));
  options->AddCheckBox(Gb("分辨大小写"), s.caseSensitive);
  options->AddCheckBox(Gb("整个字串匹配"), s.wholeWords);
  options->AddCheckBox(Gb("替换时提示"), s.promptOnReplace);
  options->AddCheckBox(Gb("查找选择区"), s.inBlock);
  d->Insert(options);
  auto* direction = new controls::RadioButtons(170, 85, 330, 120, Gb("方向:"), s.direction);
  // The buttons are added without values of their own, so their order ties them to s.direction;
  // the same holds for s.origin below.
  direction->AddRadioButton(Gb("顺序"));
  direction->AddRadioButton(Gb("倒序"));
  d->Insert(direction);
  auto* origin = new controls::RadioButtons(170, 140, 330, 175, Gb("起点:"), s.origin);
  origin->AddRadioButton(Gb("光标"));
  origin->AddRadioButton(Gb("文件头"));
  d->Insert(origin);
  // Replace All ends with its own command so that it can be told from OK: RunSearchDialog then
  // sets goOn to 1, and ReplaceCommand calls ReplaceAll instead of a single StartSearch.
  d->Insert(new controls::Button(30, 185, 120, 205, Gb("替换全部"), kAltA, cmd::kYes));
  d->Insert(new controls::Button(130, 185, 190, 205, Gb("确定"), key::kAltO, cmd::kOk));
  d->Insert(new controls::Button(200, 185, 260, 205, Gb("放弃"), key::kAltC, cmd::kCancel));
  d->Insert(new controls::Button(270, 185, 330, 205, Gb("帮助"), key::kF1, cmd::kHelp));
  controls::FinishDialog(*d, 2);
  return d;
}

bool RunReplaceDialog(TextViewer& viewer) {
  // RunSearchDialog takes over the new window and disposes of it, so no pointer to it is kept
  // here.
  return RunSearchDialog(viewer, MakeReplaceDialog(TheSearchSettings));
}

}  // namespace veltrane::editor
