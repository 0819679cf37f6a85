/*
 * Builds the colour dialog over the fields of the settings passed in and runs it on the global
 * record; that record must outlive the dialog, because OK writes into it.
 */
#include "editor/editor_colour_dialog.h"

#include "platform/gb2312_codec.h"

namespace veltrane::editor {

using platform::Gb;

namespace {
// Leaves room beyond the three colours added below.
constexpr int kCapacity = 10;
}  // namespace

controls::ColourDialog* MakeEditorColourDialog(EditorSettings& s) {
  auto* d = views::Window::Create<controls::ColourDialog>(Gb("设置颜色"), kCapacity);
  d->AddColour(Gb("正常文字颜色"), s.normalColour, controls::colour_mask::kBoth);
  d->AddColour(Gb("选择文字颜色"), s.blockColour, controls::colour_mask::kBoth);
  d->AddColour(Gb("光标颜色"), s.cursorColour, controls::colour_mask::kForeground);
  return d;
}

void RunEditorColourDialog(views::Window& app, views::Event& e) {
  app.ExecView(MakeEditorColourDialog(TheEditorSettings), e);
}

}  // namespace veltrane::editor
