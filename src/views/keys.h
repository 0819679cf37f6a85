// BIOS key codes the views compare against (scan code high, character
// low), all in one place.
#pragma once

#include <cstdint>

namespace veltrane::key {

// Scan code 0x1C, character 0x0D. Views compare the whole word, so both halves must match.
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kTab = 0x0F09;
// Same scan code as Tab; only the zero character tells them apart.
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kPgDn = 0x5100;
// With Shift held, TranslateKey replaces this code and kDel, so neither matches then.
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
constexpr uint16_t kCtrlHome = 0x7700;
constexpr uint16_t kCtrlEnd = 0x7500;
constexpr uint16_t kCtrlPgUp = 0x8400;
constexpr uint16_t kCtrlPgDn = 0x7600;
constexpr uint16_t kF1 = 0x3B00;
// Alt with a letter keeps the letter's scan code and has character 0.
constexpr uint16_t kAltC = 0x2E00;
constexpr uint16_t kAltN = 0x3100;
constexpr uint16_t kAltO = 0x1800;
constexpr uint16_t kAltX = 0x2D00;
constexpr uint16_t kAltA = 0x1E00;
constexpr uint16_t kAltD = 0x2000;
constexpr uint16_t kAltF3 = 0x6A00;
constexpr uint16_t kCtrlF4 = 0x6100;
constexpr uint16_t kCtrlF5 = 0x6200;
// Ctrl with a letter gives its place in the alphabet as the character: B is 2, Y is 0x19.
constexpr uint16_t kCtrlB = 0x3002;
constexpr uint16_t kCtrlC = 0x2E03;
// Shares character 8 with kBackspace, so only the scan code separates them.
constexpr uint16_t kCtrlH = 0x2308;
constexpr uint16_t kCtrlK = 0x250B;
constexpr uint16_t kCtrlV = 0x2F16;
constexpr uint16_t kCtrlY = 0x1519;
constexpr uint16_t kAltY = 0x1500;
constexpr uint16_t kAltP = 0x1900;
constexpr uint16_t kAltS = 0x1F00;

}  // namespace veltrane::key
