// What check boxes and radio buttons have in common: the item (a small box
// or circle with a label, owned by its cluster and never inserted into the
// dialog) and the cluster itself, an etched frame with a title on its top
// edge that lays its items out in one or two columns and shows the focus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "views/event.h"
#include "views/keys.h"
#include "views/view.h"

namespace veltrane::controls {

namespace cluster {
using key::kDown;
using key::kSpace;
using key::kUp;
}  // namespace cluster

class ClusterItem : public views::View {
 public:
  enum Kind : uint16_t { kCheckBox = 0, kRadioButton = 1 };
  static constexpr size_t kMaxLabel = 30;
  static constexpr int kHeight = 15;
  static constexpr int kLabelOffset = 20;  // the label starts right of the box

  // Bounds (x, y, x + 8 * label length + 20, y + 15). `data` is the check
  // box's variable (null for a radio button); `marked` starts from it.
  ClusterItem(int x, int y, const std::string& label, uint8_t* data, uint16_t kind);

  void HandleEvent(views::Event& e) override;
  void Draw() override;
  // Flips `itemFocus` and repaints the label in its new colour.
  void ToggleFocus() override;

  bool IsCheckBox() const { return kind == kCheckBox; }
  // Sets `marked` and repaints when it changes.
  void SetMarked(uint8_t on);

  std::string label;
  uint8_t marked = 0;
  uint8_t itemFocus = 0;
  uint8_t* data = nullptr;
  uint16_t kind = kCheckBox;
};

class Cluster : public views::View {
 public:
  static constexpr int kMaxItems = 16;
  static constexpr int kItemSpacing = 18;
  static constexpr int kFocusColour = 4;

  Cluster(int x1, int y1, int x2, int y2, const std::string& title);
  ~Cluster() override;  // disposes the items

  void Draw() override;
  void ToggleFocus() override;
  void MoveTo(int x, int y) override;

  // Item n, 1-based; null outside 1 .. count.
  ClusterItem* Item(int n) const;
  // The number of the item at `p` (an event's infoPtr), or 0 when it is
  // none of this cluster's items. `p` is only compared.
  int IndexOf(const void* p) const;
  // Where item n stands in a cluster at (x1, y1) of this size: one column
  // while 18n is less than the height, the rest in a second column starting
  // at the middle.
  static views::Point ItemPlace(int n, int x1, int y1, int width, int height);

  std::string title;
  std::vector<std::unique_ptr<ClusterItem>> items;  // index 0 is item 1
  uint8_t count = 0;
  uint8_t current = 1;
  uint8_t clusterFocus = 0;

 protected:
  // Appends an item at its layout place; false when the cluster is full.
  bool Append(const std::string& label, uint8_t* data, uint16_t kind);
  void DrawTitle();
  // The items' side of ToggleFocus: check boxes mark only the current item,
  // radio buttons all of them (the chosen one then shows in white).
  virtual void ToggleItemsFocus() = 0;
  // A mouse down in the frame that no item took still names the cluster, so
  // the dialog gives it the focus.
  void ClaimMouseDown(views::Event& e);
};

}  // namespace veltrane::controls
