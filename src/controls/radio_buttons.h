// A cluster of radio buttons of which exactly one is chosen; the caller's
// byte holds the chosen item's number (1-based). Up and Down choose the
// previous or next item (wrapping round) while the cluster has the focus;
// a click chooses the item under the pointer.
#pragma once

#include <cstdint>
#include <string>

#include "controls/cluster.h"

namespace veltrane::controls {

class RadioButtons : public Cluster {
 public:
  // `current` starts from `data`. A number outside 1 .. count chooses no
  // item: the first Down then chooses the first item, the first Up the
  // last, and until then SaveData writes the number back unchanged.
  RadioButtons(int x1, int y1, int x2, int y2, const std::string& title, uint8_t& data);

  // The item whose number equals the variable starts chosen. Beyond 16
  // items nothing is added.
  void AddRadioButton(const std::string& label);

  void HandleEvent(views::Event& e) override;
  void SaveData() override;

  uint8_t* data = nullptr;

 protected:
  void ToggleItemsFocus() override;

 private:
  // Makes item n the chosen one and un-chooses every other.
  void Choose(int n);
};

}  // namespace veltrane::controls
