// The item records from which the menu tree is written down: a temporary,
// singly linked list built by nested builder calls (so back to front) and
// consumed by the box and bar constructors, which copy each record into
// their own table and release the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace veltrane::views {

class MenuBox;

struct MenuItem {
  static constexpr size_t kMaxText = 30;

  std::string text;  // "~" marks the hot part; empty for a separator
  uint16_t key = 0;  // BIOS key code of the shortcut, 0 for none
  uint16_t command = 0;
  std::unique_ptr<MenuBox> submenu;
  std::unique_ptr<MenuItem> nextItem;

  MenuItem();
  ~MenuItem();
  MenuItem(MenuItem&&) noexcept;
  MenuItem& operator=(MenuItem&&) noexcept;
};

using MenuItemList = std::unique_ptr<MenuItem>;

// An item that sends `command`; `param` is the box it opens, normally null.
MenuItemList NewItem(const std::string& text, uint16_t key, uint16_t command,
                     std::unique_ptr<MenuBox> param, MenuItemList next);
// An entry that opens `box` and sends no command of its own.
MenuItemList NewSubMenu(const std::string& text, uint16_t key, std::unique_ptr<MenuBox> box,
                        MenuItemList next);
// A separator line.
MenuItemList NewLine(MenuItemList next);
// A drop-down box holding the items of the list.
std::unique_ptr<MenuBox> NewMenu(MenuItemList items);

}  // namespace veltrane::views
