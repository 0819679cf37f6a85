#include "views/menu_item.h"

#include "views/menu_box.h"

namespace veltrane::views {

// Defined here, where MenuBox is complete, so that the owning pointer can
// dispose of it.
MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;
MenuItem::MenuItem(MenuItem&&) noexcept = default;
MenuItem& MenuItem::operator=(MenuItem&&) noexcept = default;

MenuItemList NewItem(const std::string& text, uint16_t key, uint16_t command,
                     std::unique_ptr<MenuBox> param, MenuItemList next) {
  auto item = std::make_unique<MenuItem>();
  item->text = text.substr(0, MenuItem::kMaxText);
  item->key = key;
  item->command = command;
  item->submenu = std::move(param);
  item->nextItem = std::move(next);
  return item;
}

MenuItemList NewSubMenu(const std::string& text, uint16_t key, std::unique_ptr<MenuBox> box,
                        MenuItemList next) {
  return NewItem(text, key, 0, std::move(box), std::move(next));
}

MenuItemList NewLine(MenuItemList next) { return NewItem("", 0, 0, nullptr, std::move(next)); }

std::unique_ptr<MenuBox> NewMenu(MenuItemList items) {
  return std::make_unique<MenuBox>(std::move(items));
}

}  // namespace veltrane::views
