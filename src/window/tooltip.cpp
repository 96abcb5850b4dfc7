// The all-zones tooltip: a standard tooltip control over the plugin window listing every zone.
#include "window/tooltip.h"

#include "clock/clock.h"
#include "clock/glance_text.h"
#include "plugin/plugin_state.h"

#include <commctrl.h>
#include <string.h>

static HWND gTip = NULL;
// What the tooltip shows, built from the chain's times for the UTC minute the clock last
// recomputed them for; no text is built before that first recompute.
static char gTipText[GLANCE_TEXT_SIZE];
static struct tm gTipMinute;
static bool gTipHasMinute = false;

static void FillToolInfo(TOOLINFOA* tool) {
    memset(tool, 0, sizeof *tool);
    tool->cbSize = TTTOOLINFOA_V2_SIZE;
    // No TTF_SUBCLASS: under Wine a subclassed window pays server round trips on every
    // message, the clock's ticks included; the window relays the mouse itself (RelayMouse).
    tool->uFlags = TTF_IDISHWND;
    tool->hwnd = gState.pluginWindow;
    tool->uId = (UINT_PTR)gState.pluginWindow;
    tool->lpszText = LPSTR_TEXTCALLBACKA;
}

void CreateGlanceTip() {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    gTipText[0] = '\0';
    gTipHasMinute = false;
    // Always shown, although the plugin window is never the active one. Owned by no window:
    // under Wine a window that owns a popup no longer becomes top-most, and the always-on-top
    // setting would stop working; the tip is destroyed at stop all the same.
    gTip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, NULL,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, gState.moduleHandle, NULL);
    if (!gTip) return;
    TOOLINFOA tool;
    FillToolInfo(&tool);
    if (!SendMessageA(gTip, TTM_ADDTOOLA, 0, (LPARAM)&tool)) {
        DestroyGlanceTip();
        return;
    }
    // Lines break only at the text's own line ends, never inside a line.
    SendMessageA(gTip, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
}

void DestroyGlanceTip() {
    if (gTip) DestroyWindow(gTip);
    gTip = NULL;
}

HWND GlanceTipWindow() {
    return gTip;
}

// The user's own clock minus UTC at the minute shown, from the computer's zone and its
// daylight-saving rules for that instant.
static long ViewerOffsetSeconds(const struct tm* utc) {
    SYSTEMTIME universal = {};
    universal.wYear = (WORD)(utc->tm_year + 1900);
    universal.wMonth = (WORD)(utc->tm_mon + 1);
    universal.wDay = (WORD)utc->tm_mday;
    universal.wHour = (WORD)utc->tm_hour;
    universal.wMinute = (WORD)utc->tm_min;
    SYSTEMTIME local;
    FILETIME localFile, utcFile;
    if (!SystemTimeToTzSpecificLocalTime(NULL, &universal, &local) ||
        !SystemTimeToFileTime(&local, &localFile) || !SystemTimeToFileTime(&universal, &utcFile))
        return 0;
    ULARGE_INTEGER l, u;
    l.LowPart = localFile.dwLowDateTime;
    l.HighPart = localFile.dwHighDateTime;
    u.LowPart = utcFile.dwLowDateTime;
    u.HighPart = utcFile.dwHighDateTime;
    return (long)((LONGLONG)(l.QuadPart - u.QuadPart) / 10000000);  // 100-nanosecond units
}

// As many lines as the tooltip's font fits on the screen, its border and margins counted as two.
static int TipLineLimit() {
    int lineHeight = 0;
    HDC dc = GetDC(gTip);
    if (dc) {
        // The font belongs to the tooltip: selected and restored here, never deleted.
        HFONT font = (HFONT)SendMessageA(gTip, WM_GETFONT, 0, 0);
        HGDIOBJ previous = font ? SelectObject(dc, font) : NULL;
        TEXTMETRICA metrics;
        if (GetTextMetricsA(dc, &metrics)) lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        if (previous) SelectObject(dc, previous);
        ReleaseDC(gTip, dc);
    }
    if (lineHeight <= 0) lineHeight = 16;
    int lines = GetSystemMetrics(SM_CYSCREEN) / lineHeight - 2;
    return lines > 1 ? lines : 1;
}

static void BuildTipText() {
    GlanceView view = {ViewerOffsetSeconds(&gTipMinute), gState.settings.workdayStart, gState.settings.workdayEnd};
    BuildGlanceText(&gState.list, &gTipMinute, &view, GLANCE_ALIGNED, TipLineLimit(), gTipText, sizeof gTipText);
    // A tooltip on screen asks for its text again and takes the new size.
    TOOLINFOA tool;
    FillToolInfo(&tool);
    SendMessageA(gTip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&tool);
}

void UpdateGlanceTip(const struct tm* utc) {
    if (!gTip) return;
    gTipMinute = *utc;
    gTipHasMinute = true;
    BuildTipText();
}

void RefreshGlanceTip() {
    if (gTip && gTipHasMinute) BuildTipText();
}

void UpdateClockAndTip() {
    struct tm utc;
    if (UpdateClock(&utc)) UpdateGlanceTip(&utc);
}

// The chain is never read here: while it is being rebuilt or has no entry the text is "[empty]".
LRESULT OnNotify(const NMHDR* header) {
    if (!header || !gTip || header->hwndFrom != gTip || header->code != TTN_GETDISPINFOA) return 0;
    NMTTDISPINFOA* info = (NMTTDISPINFOA*)header;
    info->lpszText = gState.listEmpty ? (char*)"[empty]" : gTipText;
    info->hinst = NULL;
    return 0;
}

// The client form of a non-client mouse message, 0 for a client one.
static UINT ClientFormOf(UINT message) {
    switch (message) {
    case WM_NCMOUSEMOVE: return WM_MOUSEMOVE;
    case WM_NCLBUTTONDOWN: return WM_LBUTTONDOWN;
    case WM_NCLBUTTONUP: return WM_LBUTTONUP;
    case WM_NCRBUTTONDOWN: return WM_RBUTTONDOWN;
    case WM_NCRBUTTONUP: return WM_RBUTTONUP;
    case WM_NCMBUTTONDOWN: return WM_MBUTTONDOWN;
    case WM_NCMBUTTONUP: return WM_MBUTTONUP;
    default: return 0;
    }
}

// The tooltip learns of the mouse only from what is relayed to it: a move starts its wait to
// show, a button pressed or released hides it (so it is gone before the menu opens). Floating,
// the window answers HTCAPTION and the mouse arrives in non-client form, in screen
// coordinates: the tooltip gets the client form.
void RelayMouse(HWND window, UINT message, LPARAM lParam) {
    if (!gTip) return;
    MSG relayed;
    memset(&relayed, 0, sizeof relayed);
    relayed.hwnd = window;
    relayed.time = GetMessageTime();
    POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    UINT clientForm = ClientFormOf(message);
    if (clientForm) {
        relayed.message = clientForm;
        relayed.pt = point;
        ScreenToClient(window, &point);
        relayed.lParam = MAKELPARAM(point.x, point.y);
    } else {
        relayed.message = message;
        relayed.lParam = lParam;
        ClientToScreen(window, &point);
        relayed.pt = point;
    }
    SendMessageA(gTip, TTM_RELAYEVENT, 0, (LPARAM)&relayed);
}
