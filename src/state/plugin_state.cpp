// The plugin's one state record, alive as long as the module is loaded.
#include "state/plugin_state.h"

PluginState gState;
