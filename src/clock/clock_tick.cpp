// (stub until the clock lands) The clock tick.
#include "plugin/plugin_state.h"
void UpdateClock() {}
