#include "controls/radio_buttons.h"

#include "views/commands.h"

namespace veltrane::controls {

RadioButtons::RadioButtons(int x1, int y1, int x2, int y2, const std::string& title, uint8_t& data_)
    : Cluster(x1, y1, x2, y2, title), data(&data_) {
  current = data_;
}

void RadioButtons::AddRadioButton(const std::string& label) {
  if (!Append(label, nullptr, ClusterItem::kRadioButton)) return;
  Item(count)->marked = count == current ? 1 : 0;
}

void RadioButtons::ToggleItemsFocus() {
  for (int i = 1; i <= count; ++i) Item(i)->ToggleFocus();
}

void RadioButtons::Choose(int n) {
  current = static_cast<uint8_t>(n);
  for (int i = 1; i <= count; ++i) Item(i)->SetMarked(i == n ? 1 : 0);
}

void RadioButtons::HandleEvent(views::Event& e) {
  if (count == 0) return;
  for (int i = 1; i <= count; ++i) Item(i)->HandleEvent(e);
  ClaimMouseDown(e);
  const bool inRange = current >= 1 && current <= count;
  if (clusterFocus && e.what == views::evt::kKeyDown) {
    if (e.keyCode == cluster::kUp) {
      Choose(!inRange || current == 1 ? count : current - 1);
      ClearEvent(e);
    } else if (e.keyCode == cluster::kDown) {
      Choose(!inRange || current == count ? 1 : current + 1);
      ClearEvent(e);
    }
  }
  if (e.what == views::evt::kCommand && e.command == cmd::kRadioChosen) {
    if (const int n = IndexOf(e.infoPtr); n != 0) {
      Choose(n);
      ClearEvent(e);
    }
  }
}

void RadioButtons::SaveData() {
  if (data != nullptr) *data = current;
}

}  // namespace veltrane::controls
