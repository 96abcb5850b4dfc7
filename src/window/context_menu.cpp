// The right-click menu; its items arrive with their own change.
#include "plugin/plugin_state.h"
void ShowContextMenu() {}
