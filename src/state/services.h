// What every part of the plugin may call: error boxes, status texts, repaint requests and the
// plugin's own folder. These need only the state record and the host.
#pragma once
#include <stddef.h>
#include <windows.h>

void ShowErrorBox(const char* text);                 // caption "Zonaro 1.1b7", no owner
void ShowOwnedErrorBox(HWND owner, const char* text);
void SendStatusText(const char* text);               // HOST_STATUSTEXT to GetQNWnd()
void Repaint();                                      // whole window, no erase
// The plugin's own folder, with its trailing backslash, from its module handle.
bool GetPluginFolder(char* folder, size_t size);
