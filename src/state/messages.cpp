// Error boxes, status texts and repaint requests: the plugin's only ways of speaking.
#include "state/services.h"

#include "state/plugin_state.h"

void ShowErrorBox(const char* text) {
    MessageBoxA(NULL, text, ZONARO_CAPTION, MB_TOPMOST | MB_ICONERROR);
}

void ShowOwnedErrorBox(HWND owner, const char* text) {
    MessageBoxA(owner, text, ZONARO_CAPTION, MB_TOPMOST | MB_ICONERROR);
}

void SendStatusText(const char* text) {
    SendMessageA(GetQNWnd(), HOST_STATUSTEXT, 0, (LPARAM)text);
}

void Repaint() {
    // Without a window, InvalidateRect(NULL) would repaint every window on the desktop.
    if (gState.pluginWindow) InvalidateRect(gState.pluginWindow, NULL, FALSE);
}
