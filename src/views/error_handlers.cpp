/*
 * Answers critical disk and device errors and records Ctrl-Break while its handlers are installed.
 * A critical error is turned from registers into a code, then into status-line text, which goes
 * out through the display function set by SetCriticalErrorDisplay. The answer returns in AL and
 * the carry flag. Installing saves the earlier vectors and removing puts them back, so the two
 * calls belong in pairs.
 */
#include "views/error_handlers.h"

#include "platform/machine.h"

namespace veltrane::views {

uint8_t BreakFlag = 0;
uint8_t CriticalNotice = 0;

namespace {
// While this is empty, critical errors are failed without a prompt; setting an empty function
// returns to that.
SwapTextFunction display;
platform::InterruptHandler savedCritical;
platform::InterruptHandler savedBreak;
bool installed = false;

constexpr uint8_t kIgnore = 0;
constexpr uint8_t kRetry = 1;
}  // namespace

void SetCriticalErrorDisplay(SwapTextFunction swap) { display = std::move(swap); }

// AH bit 7 clear means a disk error: DI 1302h gives code 2. With the bit set, SI bit 15 selects 14
// over 13.
int CriticalErrorCode(const platform::Registers& regs) {
  if (regs.ah() & 0x80) return (regs.si & 0x8000) ? 14 : 13;
  return regs.di & 0xFF;
}

std::string CriticalErrorText(int code) {
  switch (code) {
    case 0:
      return "Disk is write-protected in drive ";
    case 1:
    case 3:
    case 5:
      return "Critical disk error on drive ";
    case 2:
      return "Disk is not ready in drive ";
    case 4:
      return "Data integrity error on drive ";
    case 6:
      return "Seek error on drive ";
    case 7:
      return "Unknown media type in drive ";
    case 8:
      return "Sector not found on drive ";
    case 9:
      return "Printer out of paper";
    case 10:
      return "Write fault on drive ";
    case 11:
      return "Read fault on drive ";
    case 12:
      return "Hardware failure on drive ";
    case 13:
      return "Bad memory image of FAT detected";
    case 14:
      return "Device access error";
    case 15:
      return "Insert diskette in drive ";
    default:
      return "Unknown Error in drive ";
  }
}

// Must agree with CriticalErrorText: the codes that wait are those whose message ends in "drive ",
// ready for the letter.
bool CriticalErrorWaits(int code) { return code != 9 && code != 13 && code != 14; }

std::string CriticalErrorStatus(int code, uint8_t drive) {
  std::string text = "\x01";
  text += "Critical Error " + std::to_string(code) + ":" + CriticalErrorText(code);
  // The zero bytes separate parts inside the string, so they are appended as characters; a C
  // string would end at the first one.
  if (!CriticalErrorWaits(code)) return text + '\0';
  text += static_cast<char>('A' + drive);
  text += '\0';
  text += "~Enter~ Retry  ~Esc~ Cancel";
  text += '\0';
  return text;
}

void CriticalErrorHandler(platform::Registers& regs) {
  const int code = CriticalErrorCode(regs);
  // AL holds the drive number on entry and the answer on return, so the text is built before any
  // set_al.
  const std::string text = CriticalErrorStatus(code, regs.al());
  if (!display) {  // nowhere to ask: fail the call
    regs.set_al(kIgnore);
    regs.flags |= platform::Registers::kCarry;
    return;
  }
  if (!CriticalErrorWaits(code)) {
    display(text);
    // No key is awaited and the message stays up, as the replaced text is not put back. Carry is
    // left alone here, unlike after Esc.
    CriticalNotice = 1;
    regs.set_al(kIgnore);
    return;
  }
  const std::string previous = display(text);
  auto& kb = platform::Machine::Current().keyboard;
  bool retry = false;
  for (;;) {
    // The low byte is the character: 1C0Dh gives 13 and retries, 011Bh gives 27 and cancels. Other
    // keys keep the loop waiting.
    const uint16_t key = kb.ReadKey();
    // An extended key (character 0) is compared by its second byte too.
    uint8_t c = key & 0xFF;
    if (c == 0) c = key >> 8;
    if (c == 13) {
      retry = true;
      break;
    }
    if (c == 27) break;
  }
  // The earlier status text returns whichever key was pressed.
  display(previous);
  if (retry) {
    regs.set_al(kRetry);
  } else {
    regs.set_al(kIgnore);
    regs.flags |= platform::Registers::kCarry;
  }
}

// Only raises the flag; it stays up until other code lowers it, as InstallErrorHandlers does.
void CtrlBreakHandler(platform::Registers&) { BreakFlag = 1; }

void LetBreakIn() { platform::Machine::Current().PollBusy(); }

void InstallErrorHandlers() {
  auto& vectors = platform::Machine::Current().vectors;
  // A repeated install must not save again: it would store these handlers as the earlier ones, and
  // removal would then restore them.
  if (!installed) {
    savedCritical = vectors.Get(platform::kCriticalErrorVector);
    savedBreak = vectors.Get(platform::kCtrlBreakVector);
    installed = true;
  }
  vectors.Set(platform::kCriticalErrorVector, CriticalErrorHandler);
  vectors.Set(platform::kCtrlBreakVector, CtrlBreakHandler);
  BreakFlag = 0;
}

void RemoveErrorHandlers() {
  // Without an install the saved handlers are empty and must not reach the vectors.
  if (!installed) return;
  auto& vectors = platform::Machine::Current().vectors;
  vectors.Set(platform::kCriticalErrorVector, savedCritical);
  vectors.Set(platform::kCtrlBreakVector, savedBreak);
  savedCritical = nullptr;
  savedBreak = nullptr;
  installed = false;
}

}  // namespace veltrane::views
