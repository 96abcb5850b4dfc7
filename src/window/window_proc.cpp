// (stub until the window procedure lands) The plugin window's message dispatch.
#include "plugin/plugin_state.h"
LRESULT CALLBACK PluginWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
