// The palette numbers with fixed roles throughout the screen: the default
// EGA/VGA palette is never changed.
#pragma once

namespace veltrane::colour {

constexpr int kBlack = 0;     // text, shadow dots, dark frame lines
constexpr int kBlue = 1;      // title bars, second text colour
constexpr int kRed = 4;       // hot-key letters
constexpr int kGrey = 7;      // faces of panels, bars and dialogs
constexpr int kDarkGrey = 8;  // the shadowed edge of a raised panel
constexpr int kWhite = 15;    // the lit edge of a raised panel

}  // namespace veltrane::colour
