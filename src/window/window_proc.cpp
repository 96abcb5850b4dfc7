// The plugin window's message dispatch and its handlers for mouse, timers, moves and host changes.
#include "window/window.h"

#include "config/config.h"
#include "state/services.h"
#include "state/plugin_state.h"
#include "window/geometry.h"
#include "window/list_refresh.h"
#include "window/list_text.h"
#include "window/paint.h"
#include "window/tooltip.h"

#include <stdio.h>

// Floating, the whole window is a caption: a drag anywhere moves it.
static LRESULT OnNcHitTest() {
    return Docked() ? HTCLIENT : HTCAPTION;
}

// Moves of a hidden window (after "@QNHidePlugins") are not snapped.
static LRESULT OnWindowPosChanging(HWND window, WINDOWPOS* position) {
    if (!Docked() && gState.settings.snapWindow && IsWindowVisible(window))
        SnapWindowToEdge(position, 10, true);
    return 0;
}

// The position lives in memory only; it reaches the file at stop or when docking.
static LRESULT OnWindowPosChanged(const WINDOWPOS* position) {
    if (!Docked()) {
        gState.settings.x = position->x;
        gState.settings.y = position->y;
    }
    return 0;
}

// A window past the old middle keeps its distance from the far edge of the new screen.
static LRESULT OnDisplayChange() {
    if (Docked()) return 0;
    DisplayStyle& s = gState.style;
    int oldWidth = s.screenWidth, oldHeight = s.screenHeight;
    MeasureScreen();
    gState.settings.x = ReanchorCoordinate(gState.settings.x, oldWidth, s.screenWidth);
    gState.settings.y = ReanchorCoordinate(gState.settings.y, oldHeight, s.screenHeight);
    MoveWindow(gState.pluginWindow, gState.settings.x, gState.settings.y, s.windowWidth,
               s.windowHeight, TRUE);
    return 0;
}

// A double-click is an explicit choice, so it is stored and announced.
static LRESULT OnDoubleClick() {
    if (!gState.list.head) return 0;
    ChooseZone(NextEntry(&gState.list));
    const char* name = gState.list.current->name;
    SaveSelectedName(name);
    static char status[TEXT_SIZE];
    char shown[TEXT_SIZE];
    snprintf(status, sizeof status, "Zonaro -> %s selected!", ListTextForHost(name, shown, sizeof shown));
    SendStatusText(status);
    return 0;
}

// One entry per message whatever the rotation; a rotation of 0 counts as away from the user.
static LRESULT OnMouseWheel(WPARAM wParam) {
    if (!gState.list.head) return 0;
    ChooseZone((short)HIWORD(wParam) < 0 ? NextEntry(&gState.list) : PreviousEntry(&gState.list));
    return 0;
}

// While the list is being rebuilt (or has no entry) neither timer may touch it. The list file
// is watched all the same: an edit may be what fills an empty list.
static LRESULT OnTimer(WPARAM timer) {
    if (timer == TIP_SHOW_TIMER || timer == TIP_POP_TIMER) {
        OnGlanceTipTimer(timer);
        return 0;
    }
    if (timer == CLOCK_TIMER) {
        WatchTipPointer();  // the tip shows "[empty]" too
        TickListRefresh();
        if (ListFileChanged()) ReloadChangedList();
    }
    if (gState.listEmpty) return 0;
    if (timer == CLOCK_TIMER) {
        UpdateClockAndTip();
    } else if (timer == CYCLE_TIMER) {
        SelectZone(NextEntry(&gState.list));
    }
    return 0;
}

bool StartCycleTimer() {
    if (SetTimer(gState.pluginWindow, CYCLE_TIMER, CYCLE_INTERVAL_MS, NULL)) return true;
    ShowErrorBox("Error creating cycle timer");
    return false;
}

static LRESULT OnExtraButtonUp() {
    if (gState.slitAvailable) ToggleDocking();
    return 0;
}

// Every mouse message the tooltip watches reaches it first; the default processing does the
// rest (a drag of the floating window starts there).
static LRESULT OnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TipMouse(window, message, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

static LRESULT OnRightButtonDown(HWND window, UINT message, LPARAM lParam) {
    TipMouse(window, message, lParam);
    return 0;
}

static LRESULT OnContextMenu(HWND window, UINT message, LPARAM lParam) {
    TipMouse(window, message, lParam);
    ShowContextMenu();
    return 0;
}

// The style changed: size and place anew, and let the slit re-place a docked window.
static LRESULT OnReconfigure() {
    Relayout();
    if (Docked()) SendMessageA(gState.slitWindow, SLIT_UPDATE, 0, 0);
    Repaint();
    return 0;
}

static LRESULT OnBroadcast(LPARAM text) {
    if (text) HandleBroadcast((const char*)text);
    return 0;
}

LRESULT CALLBACK PluginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: return OnPaint(window);
    case WM_CLOSE: return 0;   // only endPlugin destroys the window
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(window, (WINDOWPOS*)lParam);
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged((const WINDOWPOS*)lParam);
    case WM_DISPLAYCHANGE: return OnDisplayChange();
    case WM_NCHITTEST: return OnNcHitTest();
    case WM_NCMOUSEMOVE: return OnMouse(window, message, wParam, lParam);
    case WM_NCLBUTTONDOWN: return OnMouse(window, message, wParam, lParam);
    case WM_NCLBUTTONUP: return OnMouse(window, message, wParam, lParam);
    case WM_NCMBUTTONDOWN: return OnMouse(window, message, wParam, lParam);
    case WM_NCMBUTTONUP: return OnMouse(window, message, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return OnDoubleClick();
    case WM_NCRBUTTONDOWN: return OnRightButtonDown(window, message, lParam);
    case WM_NCRBUTTONUP: return OnContextMenu(window, message, lParam);
    case WM_NCXBUTTONDOWN: return 0;
    case WM_NCXBUTTONUP: return OnExtraButtonUp();
    case WM_NOTIFY: return OnNotify((const NMHDR*)lParam);
    case WM_NOTIFYFORMAT: return OnNotifyFormat(window, wParam, lParam);
    case WM_TIMER: return OnTimer(wParam);
    case WM_MOUSEMOVE: return OnMouse(window, message, wParam, lParam);
    case WM_LBUTTONDOWN: return OnMouse(window, message, wParam, lParam);
    case WM_LBUTTONUP: return OnMouse(window, message, wParam, lParam);
    case WM_MBUTTONDOWN: return OnMouse(window, message, wParam, lParam);
    case WM_MBUTTONUP: return OnMouse(window, message, wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnDoubleClick();
    case WM_RBUTTONDOWN: return OnRightButtonDown(window, message, lParam);
    case WM_RBUTTONUP: return OnContextMenu(window, message, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(wParam);
    case WM_XBUTTONDOWN: return 0;
    case WM_XBUTTONUP: return OnExtraButtonUp();
    case HOST_RECONFIGURE: return OnReconfigure();
    case HOST_BROADCAST: return OnBroadcast(lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
