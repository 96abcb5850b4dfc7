// The all-zones tooltip: a standard tooltip control over the plugin window listing every zone.
#include "window/tooltip.h"

#include "clock/glance_text.h"
#include "plugin/plugin_state.h"

#include <commctrl.h>
#include <string.h>

static HWND gTip = NULL;
// What the tooltip shows, built only where the clock has just recomputed the chain's times.
static char gTipText[GLANCE_TEXT_SIZE];

static void FillToolInfo(TOOLINFOA* tool) {
    memset(tool, 0, sizeof *tool);
    tool->cbSize = TTTOOLINFOA_V2_SIZE;
    tool->uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool->hwnd = gState.pluginWindow;
    tool->uId = (UINT_PTR)gState.pluginWindow;
    tool->lpszText = LPSTR_TEXTCALLBACKA;
}

void CreateGlanceTip() {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    gTipText[0] = '\0';
    // Always shown, although the plugin window is never the active one.
    gTip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, NULL,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, gState.pluginWindow, NULL, gState.moduleHandle, NULL);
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

// The user's own clock minus UTC, to the minute: the two readings differ by a moment only.
static long ViewerOffsetSeconds() {
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME localFile, utcFile;
    if (!SystemTimeToFileTime(&local, &localFile) || !SystemTimeToFileTime(&utc, &utcFile)) return 0;
    ULARGE_INTEGER l, u;
    l.LowPart = localFile.dwLowDateTime;
    l.HighPart = localFile.dwHighDateTime;
    u.LowPart = utcFile.dwLowDateTime;
    u.HighPart = utcFile.dwHighDateTime;
    const LONGLONG perMinute = 600000000;  // 100-nanosecond units
    LONGLONG difference = (LONGLONG)(l.QuadPart - u.QuadPart);
    LONGLONG minutes = (difference + (difference < 0 ? -perMinute / 2 : perMinute / 2)) / perMinute;
    return (long)(minutes * 60);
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

void UpdateGlanceTip(const struct tm* utc) {
    if (!gTip) return;
    BuildGlanceText(&gState.list, utc, ViewerOffsetSeconds(), gState.settings.twelveHourDisplay,
                    TipLineLimit(), gTipText, sizeof gTipText);
    // A tooltip on screen asks for its text again and takes the new size.
    TOOLINFOA tool;
    FillToolInfo(&tool);
    SendMessageA(gTip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&tool);
}

// The chain is never read here: while it is being rebuilt or has no entry the text is "[empty]".
LRESULT OnNotify(const NMHDR* header) {
    if (!header || !gTip || header->hwndFrom != gTip || header->code != TTN_GETDISPINFOA) return 0;
    NMTTDISPINFOA* info = (NMTTDISPINFOA*)header;
    info->lpszText = gState.listEmpty ? (char*)"[empty]" : gTipText;
    info->hinst = NULL;
    return 0;
}

// Floating, the window answers HTCAPTION, so the mouse arrives in non-client form, which the
// tooltip's own watch on the window does not see: it gets the client form here.
LRESULT OnNcMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gTip) {
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        MSG relayed;
        memset(&relayed, 0, sizeof relayed);
        relayed.hwnd = window;
        relayed.message = message == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : WM_LBUTTONDOWN;
        relayed.wParam = message == WM_NCMOUSEMOVE ? 0 : MK_LBUTTON;
        relayed.pt = point;
        relayed.time = GetMessageTime();
        ScreenToClient(window, &point);
        relayed.lParam = MAKELPARAM(point.x, point.y);
        SendMessageA(gTip, TTM_RELAYEVENT, 0, (LPARAM)&relayed);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
