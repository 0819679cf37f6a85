// What every program Veltrane starts (the assembler, the DOS shell, a
// printer command) gets from it: the signals Veltrane itself holds back
// at their defaults, nothing blocked, and Veltrane's own output
// written out before the child's.
#pragma once

#include <signal.h>
#include <spawn.h>

namespace veltrane::platform {

// Initialises `attr` for a child. `extraDefault` is one more signal put back
// to its default (0: none), such as SIGPIPE for a pipe's reader.
void InitChildAttributes(posix_spawnattr_t& attr, int extraDefault = 0);

// Writes out what Veltrane has buffered for standard output.
void FlushOwnOutput();

}  // namespace veltrane::platform
