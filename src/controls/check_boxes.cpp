#include "controls/check_boxes.h"

#include "views/commands.h"

namespace veltrane::controls {

CheckBoxes::CheckBoxes(int x1, int y1, int x2, int y2, const std::string& title)
    : Cluster(x1, y1, x2, y2, title) {}

void CheckBoxes::AddCheckBox(const std::string& label, uint8_t& data) {
  Append(label, &data, ClusterItem::kCheckBox);
}

void CheckBoxes::ToggleItemsFocus() {
  if (ClusterItem* item = Item(current)) item->ToggleFocus();
}

// The focus marker travels only while the cluster shows the focus; without
// it the new current item is just remembered.
void CheckBoxes::MoveMarker(int to) {
  if (to == current) return;
  if (clusterFocus) Item(current)->ToggleFocus();
  current = static_cast<uint8_t>(to);
  if (clusterFocus) Item(current)->ToggleFocus();
}

void CheckBoxes::HandleEvent(views::Event& e) {
  if (count == 0) return;
  if (clusterFocus && e.what == views::evt::kKeyDown) {
    switch (e.keyCode) {
      case cluster::kUp:
        MoveMarker(current == 1 ? count : current - 1);
        ClearEvent(e);
        return;
      case cluster::kDown:
        MoveMarker(current == count ? 1 : current + 1);
        ClearEvent(e);
        return;
      case cluster::kSpace:
        Item(current)->HandleEvent(e);
        ClearEvent(e);
        return;
      default:
        break;
    }
  }
  for (int i = 1; i <= count; ++i) Item(i)->HandleEvent(e);
  ClaimMouseDown(e);
  if (e.what == views::evt::kCommand && e.command == cmd::kCheckToggled) {
    if (const int n = IndexOf(e.infoPtr); n != 0) {
      MoveMarker(n);
      ClearEvent(e);
    }
  }
}

void CheckBoxes::SaveData() {
  for (int i = 1; i <= count; ++i) {
    ClusterItem* item = Item(i);
    if (item->data != nullptr) *item->data = item->marked;
  }
}

}  // namespace veltrane::controls
