// The plugin's four exports, and what every part may call: error boxes, status texts,
// repaint requests and the plugin's own folder. These need only the state and the host.
#pragma once
#include <stddef.h>
#include <windows.h>

extern "C" {
int beginPlugin(HINSTANCE module);
int beginPluginEx(HINSTANCE module, HWND slit);
void endPlugin(HINSTANCE module);
const char* pluginInfo(int index);
}

void ShowErrorBox(const char* text);                 // caption "Zonaro 1.1b7", no owner
void ShowOwnedErrorBox(HWND owner, const char* text);
void SendStatusText(const char* text);               // HOST_STATUSTEXT to GetQNWnd()
void Repaint();                                      // whole window, no erase
// The plugin's own folder, with its trailing backslash, from its module handle.
bool GetPluginFolder(char* folder, size_t size);
