#include "controls/colour_dialog.h"

#include <algorithm>

#include "controls/button.h"
#include "controls/colour_palette.h"
#include "controls/dialog.h"
#include "controls/group_box.h"
#include "controls/label.h"
#include "controls/list_viewer.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"

namespace veltrane::controls {

namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 240;
constexpr uint8_t kLabelColour = 0x70;  // black on the dialog grey
constexpr int kListCols = 20;
constexpr int kListRows = 10;
}  // namespace

ColourDialog::ColourDialog(const std::string& title, int capacity_)
    : Window(DialogRect(kWidth, kHeight), title, true),
      capacity(static_cast<int16_t>(std::clamp(capacity_, 0, kMaxColours))) {
  using platform::Gb;
  options |= views::opt::kAligned;
  Insert(new Label(label::kTransparent, 14, 30, Gb("颜色列表:"), kLabelColour));
  list = new ListViewer(16, 50, kListCols, kListRows, capacity,
                        controls::list::kHorizontalBar | controls::list::kVerticalBar);
  Insert(list);
  Insert(new GroupBox(210, 40, 380, 75, Gb("示例:")));
  Insert(new GroupBox(210, 90, 380, 140, Gb("前景色:")));
  Insert(new GroupBox(210, 150, 380, 200, Gb("背景色:")));
  sample = new Label(label::kPaintBackground, 230, 52, Gb("『Corvale』"), kSampleColour);
  Insert(sample);
  foreground = new ColourPalette(220, 100, 370, 135, false, sample, &work[1]);
  Insert(foreground);
  background = new ColourPalette(220, 160, 370, 195, true, sample, &work[1]);
  Insert(background);
  Insert(new Button(210, 210, 260, 230, Gb("确定"), key::kAltO, cmd::kOk));
  Insert(new Button(270, 210, 320, 230, Gb("放弃"), key::kEsc, cmd::kCancel));
  Insert(new Button(330, 210, 380, 230, Gb("帮助"), key::kF1, cmd::kHelp));
  FinishDialog(*this, 2);
}

void ColourDialog::AddColour(const std::string& name, uint8_t& attribute, uint8_t mask) {
  if (count >= capacity) return;
  list->AddItem(name);
  ++count;
  const auto n = static_cast<size_t>(count);
  targets[n] = &attribute;
  work[n] = attribute;
  masks[n] = mask;
  // The first item is chosen when the dialog opens; its mask decides which
  // palettes are there from the start (nothing is on the screen yet).
  if (count == currentItem) {
    ApplyMask(*foreground, (mask & colour_mask::kForeground) != 0, false);
    ApplyMask(*background, (mask & colour_mask::kBackground) != 0, false);
  }
}

void ColourDialog::ApplyMask(ColourPalette& p, bool allowed, bool draw) {
  uint8_t* attr = &work[static_cast<size_t>(currentItem)];
  if (!draw) {
    p.attr = attr;
    p.visible = allowed ? 1 : 0;
    return;
  }
  if (!allowed) {
    p.Hide();
    return;
  }
  p.SetAttribute(attr);
  if (!p.visible) {
    p.Show();
    p.Draw();
  }
}

void ColourDialog::ChooseItem(int n) {
  if (n < 1 || n > count) return;
  currentItem = static_cast<int16_t>(n);
  const uint8_t mask = masks[static_cast<size_t>(n)];
  ApplyMask(*foreground, (mask & colour_mask::kForeground) != 0, true);
  ApplyMask(*background, (mask & colour_mask::kBackground) != 0, true);
  // With both palettes hidden no marker repaints the sample; it still shows
  // the chosen item's pair.
  sample->SetColour(work[static_cast<size_t>(n)]);
}

void ColourDialog::HandleEvent(views::Event& e) {
  Window::HandleEvent(e);
  if (e.what != views::evt::kCommand) return;
  if (e.command == cmd::kListChanged) {
    ChooseItem(list->Selected());
    ClearEvent(e);
  } else if (e.command == cmd::kOk && e.infoPtr == static_cast<void*>(list)) {
    // A click on the list's selected line: taken by the list, so it keeps
    // the focus, and the dialog stays open.
    e.what = views::evt::kNothing;
  }
}

void ColourDialog::SaveData() {
  Window::SaveData();
  for (int n = 1; n <= count; ++n) {
    const auto i = static_cast<size_t>(n);
    if (targets[i] != nullptr) *targets[i] = work[i];
  }
}

}  // namespace veltrane::controls
