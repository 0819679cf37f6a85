// SDL's key events as keys of the PC keyboard. Letters, digits and
// punctuation follow the host layout: the key labelled X gives X, with the
// scan code a US keyboard has for it.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/host/keys.h"

namespace veltrane::platform::host {

Modifiers ModifiersFromSdl(uint16_t sdlMod);
std::optional<KeyPress> KeyFromSdl(const SDL_Keysym& sym);

}  // namespace veltrane::platform::host
