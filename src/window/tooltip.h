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

// WM_NOTIFY: the tooltip asks for its text as it shows.
LRESULT OnNotify(const NMHDR* header);
// WM_NOTIFYFORMAT: the tooltip is answered in Unicode.
LRESULT OnNotifyFormat(HWND window, WPARAM from, LPARAM command);
// The mouse messages the tooltip watches, client and non-client: moves and the left, right and
// middle buttons. The window procedure hands each one here before its own handling.
void RelayMouse(HWND window, UINT message, LPARAM lParam);
