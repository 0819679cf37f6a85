// Tools > Send String's question: one line of text for the board.
#pragma once

#include <string>

#include "views/event.h"
#include "views/window.h"

namespace veltrane::comm {

views::Window* MakeSendStringDialog(std::string& text);
// True when it ended with OK; `text` then holds the line.
bool RunSendStringDialog(views::Window& app, std::string& text, views::Event& e);

}  // namespace veltrane::comm
