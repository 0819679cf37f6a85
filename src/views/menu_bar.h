// The menu bar across the top of the screen: a row of entries that open
// their drop-down boxes, and a close box at its left end. As a system
// member of the desktop it sees every event first and turns shortcut keys
// and menu choices into command events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "views/menu_box.h"

namespace veltrane::views {

class MenuBar : public MenuBox {
 public:
  static constexpr int kEntryGap = 16;

  MenuBar(const Rect& r, bool hasCloseBox, MenuItemList entries);

  void HandleEvent(Event& e) override;
  void Draw() override;
  void MoveTo(int x, int y) override;
  void SetBounds(const Rect& r) override;
  void AddItem(const std::string& text, uint16_t key, uint16_t command,
               std::unique_ptr<MenuBox> submenu) override;
  // Opens the entries the event asks for (shortcut, press or drag on the
  // bar) until the event asks for nothing more of the bar.
  virtual void TrackBar(Event& e);

  Point SubmenuOrigin(int i) const override;

  Rect closeBox;
  uint8_t hasCloseBox = 0;
  int16_t nextX = 0;

 private:
  int16_t StartOffset() const { return hasCloseBox ? 16 : 2; }
  // Entry i drops down a box with at least one item.
  bool Opens(int i) const { return items[i].submenu && items[i].submenu->count > 0; }
  void PlaceEntry(Entry& entry);
};

}  // namespace veltrane::views
