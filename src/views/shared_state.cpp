#include "views/shared_state.h"

namespace veltrane::views {

Rect DeskLimits{0, 18, 639, 455};
uint8_t MayClose = 1;

}  // namespace veltrane::views
