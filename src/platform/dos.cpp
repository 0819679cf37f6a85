#include "platform/dos.h"

namespace veltrane::platform {

Dos::Dos(const DosConfig&, InterruptVectors&, const Clock&) {}

}  // namespace veltrane::platform
