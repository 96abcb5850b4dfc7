// The all-zones tooltip over the plugin window, and the window messages that feed it.
#pragma once
#include <windows.h>
#include <time.h>

// Made after the plugin window, destroyed before it; without the control the clock still runs.
void CreateGlanceTip();
void DestroyGlanceTip();
// Rebuilds the text from the chain for the UTC minute the clock has just shown.
void UpdateGlanceTip(const struct tm* utc);
// The same minute's text again, after the selection changed.
void RefreshGlanceTip();
// The clock tick as the window runs it: the text follows every recompute.
void UpdateClockAndTip();
// The tooltip's control, null when there is none.
HWND GlanceTipWindow();
// The text the tip draws, every line of it, in the list's bytes ("[empty]" for an empty list).
// A control may keep only its first thousand characters or so (Wine's does).
const char* GlanceTipText();

// WM_NOTIFY: the tooltip asks for its text as it shows.
LRESULT OnNotify(const NMHDR* header);
// WM_NOTIFYFORMAT: the tooltip is answered in Unicode.
LRESULT OnNotifyFormat(HWND window, WPARAM from, LPARAM command);

// The plugin window's own timers for the tip: the wait before it shows, its time on screen.
enum { TIP_SHOW_TIMER = 3, TIP_POP_TIMER = 4 };
// The mouse messages the tooltip watches, client and non-client: moves, and the left, right
// and middle buttons, which hide it. The window procedure hands each one here before its own
// handling.
void TipMouse(HWND window, UINT message, LPARAM lParam);
// WM_TIMER of TIP_SHOW_TIMER or TIP_POP_TIMER.
void OnGlanceTipTimer(UINT_PTR timer);
// The clock's tick: while the tip shows, the pointer's going hides it (one look where it is).
void WatchTipPointer();
// Hides the tip and forgets the wait before it, as a click does.
void HideGlanceTip();
