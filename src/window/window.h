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
// A zone the user chose (double-click, wheel, "ChangeTo", the menu): it becomes the zone to
// remember, in place of one the list lacked.
void ChooseZone(WorldTimeEntry* entry);
// The zone selectedName names, else the list's first, which then stands in for it.
void SelectRememberedZone();
// The current zone's name when it is the one to remember; null while there is none, or while
// the first zone only stands in for a remembered one the list lacks.
const char* ChosenZoneName();
// Reads the list afresh and shows it: times, size and place, the slit's place.
void ReloadWorldTimes();
// The same for the watcher's look at a changed file: only that file is read.
void ReloadChangedList();
