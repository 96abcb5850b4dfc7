// (stub until the style code lands) Style and geometry of the plugin window.
#include "plugin/plugin_state.h"
void ReadStyle() { gState.style.windowWidth = 80; gState.style.windowHeight = 35; }
void Relayout() { ReadStyle(); }
void FreeStyleTextures() {}
