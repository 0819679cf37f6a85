/*
 * Holds the shared search settings and their reset.
 */
#include "editor/search_settings.h"

namespace veltrane::editor {

SearchSettings TheSearchSettings;

// Assigns in place, so field addresses stay valid.
void ResetSearchSettings() { TheSearchSettings = SearchSettings{}; }

}  // namespace veltrane::editor
