// The plugin's four exports, which start and stop every part.
#pragma once
#include <windows.h>

extern "C" {
int beginPlugin(HINSTANCE module);
int beginPluginEx(HINSTANCE module, HWND slit);
void endPlugin(HINSTANCE module);
const char* pluginInfo(int index);
}
