// The critical-error (24h) and Ctrl-Break (1Bh) handlers that stand while
// the program runs in graphics mode. A critical error is shown on the status
// line and, where a retry makes sense, answered there with Enter or Esc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/interrupts.h"

namespace veltrane::views {

extern uint8_t BreakFlag;
extern uint8_t CriticalNotice;

// The status line shows the handler's text: it takes the new text and hands
// back the one it replaced. Set by the status line when it exists.
using SwapTextFunction = std::function<std::string(const std::string&)>;
void SetCriticalErrorDisplay(SwapTextFunction swap);

void InstallErrorHandlers();
void RemoveErrorHandlers();

// The error code the handler reports: DI's low byte for disk errors, 13 for
// other errors, 14 for character devices. Our DOS layer passes the device
// header's attribute word in SI for errors that are not disk errors.
int CriticalErrorCode(const platform::Registers& regs);
std::string CriticalErrorText(int code);
// The status-line text: alert byte, "Critical Error N:" and the message,
// then the drive letter and the prompt box for the codes that wait.
std::string CriticalErrorStatus(int code, uint8_t drive);
bool CriticalErrorWaits(int code);

void CriticalErrorHandler(platform::Registers& regs);
void CtrlBreakHandler(platform::Registers& regs);

// For a long command that draws nothing between its steps: one device
// poll, through which a Ctrl-Break pressed meanwhile reaches the handler
// (BreakFlag). Keys typed ahead stay in the buffer.
void LetBreakIn();

}  // namespace veltrane::views
