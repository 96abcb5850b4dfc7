// Broadcast commands sent to the plugin; the command set arrives with its own change.
#include "plugin/plugin_state.h"
void HandleBroadcast(const char*) {}
