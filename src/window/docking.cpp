// Docking into the host's slit; arrives with its own change.
#include "plugin/plugin_state.h"
void ToggleDocking() {}
