// A cluster of check boxes, each bound to a byte of the caller's (0 or 1).
// The focus marker (the white label) walks the items with Up and Down and
// Space ticks the marked one; a click ticks the item under the pointer.
#pragma once

#include <cstdint>
#include <string>

#include "controls/cluster.h"

namespace veltrane::controls {

class CheckBoxes : public Cluster {
 public:
  CheckBoxes(int x1, int y1, int x2, int y2, const std::string& title);

  // The box starts ticked when `data` is not 0; SaveData writes 0 or 1 back.
  // Beyond 16 items nothing is added.
  void AddCheckBox(const std::string& label, uint8_t& data);

  void HandleEvent(views::Event& e) override;
  void SaveData() override;

 protected:
  void ToggleItemsFocus() override;

 private:
  void MoveMarker(int to);
};

}  // namespace veltrane::controls
