#include "platform/host/sdl_clipboard.h"

#include <SDL.h>

namespace veltrane::platform::host {

bool SdlClipboard::SetText(const std::string& utf8) {
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::optional<std::string> SdlClipboard::Text() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::nullopt;
  std::string result(text);
  SDL_free(text);
  if (result.empty()) return std::nullopt;
  return result;
}

}  // namespace veltrane::platform::host
