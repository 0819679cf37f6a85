/*
 * Prepares the start of a child process: one function fills the attributes for posix_spawn, the
 * other empties the stream buffers beforehand.
 */
#include "platform/child_spawn.h"

#include <cstdio>
#include <iostream>

namespace veltrane::platform {

void InitChildAttributes(posix_spawnattr_t& attr, int extraDefault) {
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (extraDefault != 0) sigaddset(&defaults, extraDefault);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // Without these flags posix_spawn ignores both signal sets stored above.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

void FlushOwnOutput() {
  std::cout.flush();
  std::fflush(nullptr);
}

}  // namespace veltrane::platform
