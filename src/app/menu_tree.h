// The IDE's menu tree: every entry with its text, shortcut and command.
#pragma once

#include <memory>

#include "views/menu_bar.h"

namespace veltrane::app {

// The menu bar across the top of a screen whose largest x is maxX.
std::unique_ptr<views::MenuBar> BuildMenuBar(int maxX);

}  // namespace veltrane::app
