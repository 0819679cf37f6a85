// An etched frame with a title set into its top edge around related
// controls. It never takes the focus, ignores events, and follows its
// owner's size.
#pragma once

#include <string>

#include "views/view.h"

namespace veltrane::controls {

class GroupBox : public views::View {
 public:
  GroupBox(int x1, int y1, int x2, int y2, const std::string& title);

  void Draw() override;

  std::string title;
};

}  // namespace veltrane::controls
