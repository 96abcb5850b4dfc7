// Reloading the whole list while the plugin runs; arrives with its own change.
#include "plugin/plugin_state.h"
void ReloadWorldTimes() {}
