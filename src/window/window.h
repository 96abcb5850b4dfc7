// The plugin window: its style and place, painting, the window procedure, the menu, the
// "@Zonaro" commands, docking and the reload of the list.
#pragma once
#include <windows.h>

struct WorldTimeEntry;

void ReadStyle();
void MeasureScreen();                 // screenWidth/screenHeight for the window's limits
void KeepOnSomeMonitor();             // a window on no monitor moves onto the nearest one
void Relayout();
void FreeStyle();                     // the textures and the font ReadStyle made
void PaintClock(HDC target);          // draws the whole window into any DC
LRESULT CALLBACK PluginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowContextMenu();
void HandleBroadcast(const char* text);
void ToggleDocking();
bool Docked();                        // in the slit rather than floating
// Starts the cycle timer; one that cannot be made is reported and false.
bool StartCycleTimer();
// The one way the current zone changes while the plugin runs: the window shows it and the
// tooltip marks it at once. Whatever the choice writes or announces is the caller's.
void SelectZone(WorldTimeEntry* entry);
// Reads the list afresh and shows it: times, size and place, the slit's place.
void ReloadWorldTimes();
