// The status-line texts of the transfer windows: boxes separated by byte 0,
// the line's fields between the window's own first and last boxes.
#pragma once

#include <string>

#include "comm/comm_settings.h"

namespace veltrane::comm {

// "COM3", "9600", "8", "1", "N", each in its own box (with the separating
// 0 in front of each).
std::string LineFields(const LineSettings& line);
// "Send File:NAME", the line's fields, then "Waiting to connect" or
// "Now Sending...".
std::string SendStatusText(const std::string& name, const LineSettings& line, bool connected);
// "Receive File:" and twelve spaces, or "Receive File:NAME" once a header
// named the file, then the line's fields.
std::string ReceiveStatusText(const std::string& name, const LineSettings& line);
// Sets the status line's text when there is one.
void ShowStatus(const std::string& text);

}  // namespace veltrane::comm
