// Command numbers, all in one place: the framework's, the dialogs', the
// controls' and the IDE's.
#pragma once

#include <cstdint>

namespace veltrane::cmd {

// Framework.
constexpr uint16_t kQuit = 1;
constexpr uint16_t kClose = 4;
constexpr uint16_t kZoom = 5;
constexpr uint16_t kResize = 6;
constexpr uint16_t kTimerExpired = 27;
constexpr uint16_t kMove = 56;
constexpr uint16_t kCloseBox = 60;
constexpr uint16_t kPrevWindow = 62;
constexpr uint16_t kNextWindow = 63;
constexpr uint16_t kPrevMenu = 83;
constexpr uint16_t kNextMenu = 84;

// Dialogs: 10..16 end a modal loop; 10 and 12 store the controls' values.
constexpr uint16_t kHelp = 9;
constexpr uint16_t kOk = 10;
constexpr uint16_t kCancel = 11;
constexpr uint16_t kYes = 12;
constexpr uint16_t kNo = 13;

}  // namespace veltrane::cmd
