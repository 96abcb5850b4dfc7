// (stub until the painting code lands) Painting of the plugin window.
#include "plugin/plugin_state.h"
void PaintClock(HDC) {}
