// The all-zones tooltip: a standard tooltip control over the plugin window, drawn here in the
// clock's font and colours, so that its columns line up, and shown and hidden here as the
// pointer comes, rests and goes.
#include "window/tooltip.h"

#include "clock/clock.h"
#include "clock/civil_date.h"
#include "clock/glance_text.h"
#include "clock/system_zone.h"
#include "clock/zone_change.h"
#include "state/plugin_state.h"
#include "window/age_line.h"
#include "window/list_age.h"
#include "window/list_text.h"
#include "window/tip_colors.h"

#include <commctrl.h>
#include <string.h>

enum {
    // More lines than any monitor's work area holds in a readable font.
    TIP_MAX_LINES = 1024,
    TIP_TEXT_SIZE = TIP_MAX_LINES * GLANCE_LINE_BYTES + 1
};

static HWND gTip = NULL;
// The control's own procedure: it keeps the tip's window; this file draws, sizes and places it.
// A procedure set in front of it costs no property look-ups, as a comctl32 subclass would.
static WNDPROC gTipControlProc = NULL;
// What the tooltip shows, built from the chain's times for the UTC minute the clock last
// recomputed them for; no text is built before that first recompute. The control is given its
// Unicode form, in which UTF-8 names read as written.
static char gTipText[TIP_TEXT_SIZE];
static WCHAR gTipWide[TIP_TEXT_SIZE];
static struct tm gTipMinute;
static bool gTipHasMinute = false;
// The computer's next change of clocks, as last looked for: good for the instants [from, until).
static struct {
    long long from, until;
    bool found;
    long long at;
    long after;
} gViewerChange;


// The pointer over the clock. A move arms the delay (TIP_SHOW_TIMER), the tip then shows for
// the control's auto-pop time (TIP_POP_TIMER); while it shows, the clock's tick looks where the
// pointer is, and nothing else watches it: a pointer resting anywhere costs no wake of its own.
enum TipPointer { TIP_AWAY = 0, TIP_WAITING, TIP_SHOWN };
static TipPointer gTipPointer = TIP_AWAY;
// Where the last move was: a move reported again at the same point (as after a menu or a
// window shown elsewhere) is no move of the user's and does not bring the tip back.
static POINT gTipMovedAt = {-32768, -32768};  // no point of any screen
// Where the tick last saw the pointer while the tip shows.
static POINT gTipSeenAt;
// The corner chosen for the tip while the control shows it.
static POINT gTipPlace;
static bool gTipPlacing = false;

enum {
    TIP_BORDER = 1,
    TIP_MARGIN_X = 4,
    TIP_MARGIN_Y = 2,
    // The marker ("> ") and the text's columns.
    TIP_CELLS = GLANCE_COLUMNS + 1,
    TIP_DIFFERENCE_CELL = 4,
    TIP_CLASS_CELL = 5
};

// The chain is never read here: while it is being rebuilt or has no entry the text is "[empty]".
static const char* TipTextNow() {
    return gState.listEmpty ? "[empty]" : gTipText;
}

// The tool asks for its text in Unicode (the plugin window answers WM_NOTIFYFORMAT so).
static void FillToolInfo(TOOLINFOW* tool) {
    memset(tool, 0, sizeof *tool);
    tool->cbSize = TTTOOLINFOW_V2_SIZE;
    // No TTF_SUBCLASS: under Wine a subclassed window pays server round trips on every
    // message, the clock's ticks included. A tracking tool, shown and hidden here: relayed
    // moves would start the control's own timers, and under Wine it then polls the pointer
    // ten times a second for as long as the pointer rests on the tool, tip shown or gone.
    tool->uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool->hwnd = gState.pluginWindow;
    tool->uId = (UINT_PTR)gState.pluginWindow;
    tool->lpszText = LPSTR_TEXTCALLBACKW;
}

// One line of the text: a zone's marker and columns, or a line of its own ("... and 2 more").
struct TipLine {
    const char* cell[TIP_CELLS];
    int length[TIP_CELLS];
    bool columns;
};

// Reads the line that starts at text (up to its CR LF or the end) without changing it: the
// cells point into text. Returns where the next line starts, or null after the last.
static const char* NextTipLine(const char* text, TipLine* line) {
    const char* end = strstr(text, "\r\n");
    int length = end ? (int)(end - text) : (int)strlen(text);
    memset(line, 0, sizeof *line);
    const char* tab = (const char*)memchr(text, '\t', length);
    line->columns = tab && length >= 2;
    if (!line->columns) {
        line->cell[0] = text;
        line->length[0] = length;
    } else {
        line->cell[0] = text;
        line->length[0] = 2;
        const char* p = text + 2;
        const char* stop = text + length;
        for (int c = 1; c < TIP_CELLS; ++c) {
            const char* next = (const char*)memchr(p, '\t', stop - p);
            if (c == TIP_CELLS - 1 || !next) next = stop;
            line->cell[c] = p;
            line->length[c] = (int)(next - p);
            p = next < stop ? next + 1 : stop;
        }
    }
    return end ? end + 2 : NULL;
}

struct TipLayout {
    int lineHeight;
    int lines;
    int gap;                     // between two columns
    int cellWidth[TIP_CELLS];    // the widest text of each cell; 0 for a column empty on every line
    int width, height;           // of the whole tooltip
};

static int TextWidth(HDC dc, const char* text, int length) {
    SIZE size;
    return length > 0 && MeasureListText(dc, text, length, &size) ? size.cx : 0;
}

static int LineHeight(HDC dc) {
    TEXTMETRICA metrics;
    int height = GetTextMetricsA(dc, &metrics) ? metrics.tmHeight + metrics.tmExternalLeading : 16;
    return height > 0 ? height : 16;
}

// Measures the text in the font selected into dc.
static void MeasureTip(HDC dc, const char* text, TipLayout* layout) {
    memset(layout, 0, sizeof *layout);
    layout->lineHeight = LineHeight(dc);
    layout->gap = TextWidth(dc, "  ", 2);
    int widestLine = 0;
    TipLine line;
    for (const char* p = text; p; ++layout->lines) {
        p = NextTipLine(p, &line);
        if (!line.columns) {
            int w = TextWidth(dc, line.cell[0], line.length[0]);
            if (w > widestLine) widestLine = w;
            continue;
        }
        for (int c = 0; c < TIP_CELLS; ++c) {
            int w = TextWidth(dc, line.cell[c], line.length[c]);
            if (w > layout->cellWidth[c]) layout->cellWidth[c] = w;
        }
    }
    int columns = layout->cellWidth[0];
    int shown = 0;
    for (int c = 1; c < TIP_CELLS; ++c)
        if (layout->cellWidth[c]) columns += layout->cellWidth[c] + (shown++ ? layout->gap : 0);
    if (columns > widestLine) widestLine = columns;
    layout->width = widestLine + 2 * (TIP_BORDER + TIP_MARGIN_X);
    layout->height = layout->lines * layout->lineHeight + 2 * (TIP_BORDER + TIP_MARGIN_Y);
}

// The layout of the current text in the clock's font, or only its line height; false when the
// display cannot be measured.
static bool MeasureTipNow(TipLayout* layout, bool lineHeightOnly = false) {
    HDC dc = GetDC(gTip);
    if (!dc) return false;
    // The style's font, made when the style was read: selected and restored here, never deleted.
    HGDIOBJ previous = gState.style.font ? SelectObject(dc, gState.style.font) : NULL;
    if (lineHeightOnly) {
        memset(layout, 0, sizeof *layout);
        layout->lineHeight = LineHeight(dc);
    } else {
        MeasureTip(dc, TipTextNow(), layout);
    }
    if (previous) SelectObject(dc, previous);
    ReleaseDC(gTip, dc);
    return true;
}

// The frame the control gives its window around this drawing.
static SIZE TipFrame() {
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongA(gTip, GWL_STYLE), FALSE, (DWORD)GetWindowLongA(gTip, GWL_EXSTYLE));
    SIZE size = {frame.right - frame.left, frame.bottom - frame.top};
    return size;
}

// Draws the whole tooltip into any DC: background, border, and each line's cells in their columns.
static void DrawTip(HDC dc, const RECT& client) {
    TipColor text, background;
    ChooseTipColors(gState.style.nameTextColor, gState.style.toolbarColor, GetSysColor(COLOR_INFOTEXT),
                    GetSysColor(COLOR_INFOBK), &text, &background);
    TipColor dimmed = DimmedTipColor(text, background);
    HBRUSH fill = CreateSolidBrush(background);
    HBRUSH frame = CreateSolidBrush(text);
    if (fill) FillRect(dc, &client, fill);
    if (frame) FrameRect(dc, &client, frame);
    HGDIOBJ previous = gState.style.font ? SelectObject(dc, gState.style.font) : NULL;
    TipLayout layout;
    const char* all = TipTextNow();
    MeasureTip(dc, all, &layout);
    SetBkMode(dc, TRANSPARENT);
    int top = client.top + TIP_BORDER + TIP_MARGIN_Y;
    int left = client.left + TIP_BORDER + TIP_MARGIN_X;
    TipLine line;
    for (const char* p = all; p; top += layout.lineHeight) {
        p = NextTipLine(p, &line);
        bool night = line.columns && line.length[TIP_CLASS_CELL] > 0 &&
                     strncmp(line.cell[TIP_CLASS_CELL], GlanceClassWord(GLANCE_NIGHT), line.length[TIP_CLASS_CELL]) == 0;
        SetTextColor(dc, night ? dimmed : text);
        int x = left;
        for (int c = 0; c < (line.columns ? TIP_CELLS : 1); ++c) {
            int width = line.columns ? layout.cellWidth[c] : client.right - left;
            if (line.columns && !width) continue;
            RECT cell = {x, top, x + width, top + layout.lineHeight};
            UINT align = c == TIP_DIFFERENCE_CELL ? DT_RIGHT : DT_LEFT;
            // '&' is a name's own character, never a mnemonic.
            DrawListText(dc, line.cell[c], line.length[c], &cell, align | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            x += width + (c > 0 ? layout.gap : 0);
        }
    }
    if (previous) SelectObject(dc, previous);
    if (frame) DeleteObject(frame);
    if (fill) DeleteObject(fill);
}

static LRESULT OnTipPaint(HWND tip) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(tip, &paint);
    if (dc) {
        RECT client;
        GetClientRect(tip, &client);
        DrawTip(dc, client);
    }
    EndPaint(tip, &paint);
    return 0;
}

static LRESULT OnTipPrintClient(HWND tip, HDC dc) {
    RECT client;
    GetClientRect(tip, &client);
    if (dc) DrawTip(dc, client);
    return 0;
}

// The control places and sizes the tip from its own drawing of the text; the size becomes
// that of this drawing, and the tip is kept inside the monitor's work area.
static LRESULT OnTipWindowPosChanging(HWND tip, UINT message, WPARAM wParam, WINDOWPOS* pos) {
    TipLayout layout;
    if (pos && !(pos->flags & SWP_NOSIZE) && MeasureTipNow(&layout)) {
        SIZE frame = TipFrame();
        pos->cx = layout.width + frame.cx;
        pos->cy = layout.height + frame.cy;
        POINT corner = {pos->x, pos->y};
        RECT now;
        if (gTipPlacing) {
            corner = gTipPlace;  // the control's own idea of the place is not this tip's
        } else if ((pos->flags & SWP_NOMOVE) && GetWindowRect(tip, &now)) {
            corner.x = now.left;
            corner.y = now.top;
        }
        MONITORINFO monitor;
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoA(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            if (corner.x + pos->cx > work.right) corner.x = work.right - pos->cx;
            if (corner.x < work.left) corner.x = work.left;
            if (corner.y + pos->cy > work.bottom) corner.y = work.bottom - pos->cy;
            if (corner.y < work.top) corner.y = work.top;
            pos->x = corner.x;
            pos->y = corner.y;
            pos->flags &= ~SWP_NOMOVE;
        }
    }
    return CallWindowProcA(gTipControlProc, tip, message, wParam, (LPARAM)pos);
}

static LRESULT CALLBACK TipWindowProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: return OnTipPaint(tip);
    case WM_PRINTCLIENT: return OnTipPrintClient(tip, (HDC)wParam);
    case WM_ERASEBKGND: return 1;  // DrawTip fills every pixel
    case WM_WINDOWPOSCHANGING: return OnTipWindowPosChanging(tip, message, wParam, (WINDOWPOS*)lParam);
    default: return CallWindowProcA(gTipControlProc, tip, message, wParam, lParam);
    }
}

// The pointer has gone from the clock: its next move there is news, wherever it comes back.
static void ForgetMove() {
    gTipMovedAt.x = gTipMovedAt.y = -32768;
}

static bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

static UINT TipDelay(int which) {
    LRESULT ms = SendMessageA(gTip, TTM_GETDELAYTIME, which, 0);
    return ms > 0 ? (UINT)ms : 1;
}

static void StopTipTimers() {
    KillTimer(gState.pluginWindow, TIP_SHOW_TIMER);
    KillTimer(gState.pluginWindow, TIP_POP_TIMER);
}

void HideGlanceTip() {
    if (!gTip || gTipPointer == TIP_AWAY) return;
    StopTipTimers();
    if (gTipPointer == TIP_SHOWN) {
        TOOLINFOW tool;
        FillToolInfo(&tool);
        SendMessageW(gTip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&tool);
    }
    gTipPointer = TIP_AWAY;
}

// The pointer is on the clock when it is inside the clock's window and that window, not one
// above it, is what it points at.
static bool PointerOnClock(POINT at) {
    RECT clock;
    return IsWindowVisible(gState.pluginWindow) && GetWindowRect(gState.pluginWindow, &clock) &&
           PtInRect(&clock, at) && WindowFromPoint(at) == gState.pluginWindow;
}

// Below the pointer, clear of its arrow, as the control places its tips; above the clock
// where the work area ends below. The tip's own size keeps it inside the work area.
static POINT TipCorner(POINT pointer) {
    enum { BELOW_POINTER = 20, ABOVE_CLOCK = 2 };
    POINT corner = {pointer.x, pointer.y + BELOW_POINTER};
    TipLayout layout;
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    RECT clock;
    if (MeasureTipNow(&layout) && GetWindowRect(gState.pluginWindow, &clock) &&
        GetMonitorInfoA(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &monitor)) {
        int height = layout.height + TipFrame().cy;
        if (corner.y + height > monitor.rcWork.bottom) corner.y = clock.top - ABOVE_CLOCK - height;
    }
    return corner;
}

static void ShowTipAtPointer() {
    POINT at;
    if (!GetCursorPos(&at) || !PointerOnClock(at)) {
        gTipPointer = TIP_AWAY;
        ForgetMove();
        return;
    }
    gTipPlace = TipCorner(at);
    TOOLINFOW tool;
    FillToolInfo(&tool);
    SendMessageW(gTip, TTM_TRACKPOSITION, 0, MAKELPARAM(gTipPlace.x, gTipPlace.y));
    gTipPlacing = true;
    SendMessageW(gTip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&tool);
    gTipPlacing = false;
    if (!IsWindowVisible(gTip)) {  // no text to show yet
        gTipPointer = TIP_AWAY;
        return;
    }
    gTipPointer = TIP_SHOWN;
    gTipSeenAt = at;
    SetTimer(gState.pluginWindow, TIP_POP_TIMER, TipDelay(TTDT_AUTOPOP), NULL);
}

void OnGlanceTipTimer(UINT_PTR timer) {
    KillTimer(gState.pluginWindow, timer);  // each is a single wait
    if (!gTip) return;
    if (timer == TIP_SHOW_TIMER && gTipPointer == TIP_WAITING) ShowTipAtPointer();
    else if (timer == TIP_POP_TIMER) HideGlanceTip();
}

// A move starts the wait before the tip shows again, or, while it shows, its time on screen.
static void PointerMoved(POINT at) {
    if (SamePoint(at, gTipMovedAt)) return;
    gTipMovedAt = at;
    if (gTipPointer == TIP_SHOWN) {
        SetTimer(gState.pluginWindow, TIP_POP_TIMER, TipDelay(TTDT_AUTOPOP), NULL);
        return;
    }
    gTipPointer = TIP_WAITING;
    SetTimer(gState.pluginWindow, TIP_SHOW_TIMER, TipDelay(TTDT_INITIAL), NULL);
}

void WatchTipPointer() {
    if (gTipPointer != TIP_SHOWN) return;
    POINT at;
    if (!GetCursorPos(&at) || SamePoint(at, gTipSeenAt)) return;  // at rest: still on the clock
    gTipSeenAt = at;
    RECT clock;
    if (GetWindowRect(gState.pluginWindow, &clock) && PtInRect(&clock, at)) return;
    HideGlanceTip();
    ForgetMove();
}

void CreateGlanceTip() {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    gTipText[0] = '\0';
    gTipWide[0] = 0;
    gTipHasMinute = false;
    gViewerChange.from = gViewerChange.until = 0;  // the computer's zone is looked at afresh
    // Always shown, although the plugin window is never the active one. Owned by no window:
    // under Wine a window that owns a popup no longer becomes top-most, and the always-on-top
    // setting would stop working; the tip is destroyed at stop all the same.
    gTip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, NULL,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, gState.moduleHandle, NULL);
    if (!gTip) return;
    TOOLINFOW tool;
    FillToolInfo(&tool);
    if (!SendMessageW(gTip, TTM_ADDTOOLW, 0, (LPARAM)&tool)) {
        DestroyGlanceTip();
        return;
    }
    // The control measures the text itself before this file sizes the tip: lines broken only
    // at the text's own line ends.
    SendMessageA(gTip, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    gTipControlProc = (WNDPROC)SetWindowLongPtrA(gTip, GWLP_WNDPROC, (LONG_PTR)TipWindowProc);
}

void DestroyGlanceTip() {
    if (gTip) {
        StopTipTimers();
        DestroyWindow(gTip);
    }
    gTip = NULL;
    gTipPointer = TIP_AWAY;
    ForgetMove();
}

HWND GlanceTipWindow() {
    return gTip;
}

const char* GlanceTipText() {
    return TipTextNow();
}

static long long UtcSecondOf(const struct tm* utc) {
    return (DaysFromCivil(utc->tm_year + 1900LL, utc->tm_mon + 1, utc->tm_mday) * 24 + utc->tm_hour) * 3600LL +
           utc->tm_min * 60LL;
}

enum { DAY_SECONDS = 86400 };

static long ComputerOffsetAt(const void*, long long utcSecond) { return SystemZoneOffsetAt(utcSecond); }

// The viewer's side of the text at now: its offset, and its change when one comes within the
// days shown. The look reaches a day past those, so that it holds for a day, or until the
// change it found.
static void ViewerView(long long now, GlanceView* view) {
    view->viewerOffsetSeconds = SystemZoneOffsetAt(now);
    if (now < gViewerChange.from || now >= gViewerChange.until) {
        ZoneChange change = {0, 0, 0};
        gViewerChange.from = now;
        gViewerChange.found = FindOffsetChange(ComputerOffsetAt, NULL, now, now + CHANGE_SHOWN_AHEAD + DAY_SECONDS,
                                               &change);
        gViewerChange.until = gViewerChange.found ? change.at : now + DAY_SECONDS;
        gViewerChange.at = change.at;
        gViewerChange.after = change.after;
    }
    view->viewerChanges = gViewerChange.found;
    view->viewerChangeAt = gViewerChange.at;
    view->viewerOffsetAfter = gViewerChange.after;
}

// As many lines as the clock's font fits into the work area of the clock's monitor, with the
// tooltip's border, margins and frame.
static int TipLineLimit() {
    TipLayout layout;
    int lineHeight = MeasureTipNow(&layout, true) ? layout.lineHeight : 16;
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    int height = GetSystemMetrics(SM_CYSCREEN);
    if (GetMonitorInfoA(MonitorFromWindow(gState.pluginWindow, MONITOR_DEFAULTTONEAREST), &monitor))
        height = monitor.rcWork.bottom - monitor.rcWork.top;
    height -= 2 * (TIP_BORDER + TIP_MARGIN_Y) + TipFrame().cy;
    int lines = height / lineHeight;
    if (lines > TIP_MAX_LINES) lines = TIP_MAX_LINES;
    return lines > 1 ? lines : 1;
}

// In online mode the last line says how old the list is: the zones take one line and its
// room less.
static void BuildTipText() {
    GlanceView view = {0, gState.settings.workdayStart, gState.settings.workdayEnd, gState.settings.twelveHourDisplay,
                       false, 0, 0};
    ViewerView(UtcSecondOf(&gTipMinute), &view);
    // Every line of the tip counts against the work area's: lines added after the zones'
    // ones take their room from the zones.
    int zoneLines = TipLineLimit();
    char age[LIST_AGE_TEXT_SIZE + 2];
    bool aged = ListAgeLine(age + 2, sizeof age - 2);
    size_t ageRoom = aged ? strlen(age + 2) + 2 : 0;
    if (aged && zoneLines > 1) zoneLines--;
    BuildGlanceText(&gState.list, &gTipMinute, &view, GLANCE_TABS, zoneLines, gTipText, sizeof gTipText - ageRoom);
    if (aged) {
        age[0] = '\r';
        age[1] = '\n';
        AppendText(gTipText, sizeof gTipText, age);
    }
    ListTextToWide(gTipText, gTipWide, TIP_TEXT_SIZE);
    // The control asks for the text whenever it needs it; a tip on screen takes its new size
    // where it stands, kept inside the work area, and is drawn anew.
    if (IsWindowVisible(gTip)) {
        SetWindowPos(gTip, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(gTip, NULL, FALSE);
    }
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

// A control that asks in ANSI all the same gets the bytes as they are.
LRESULT OnNotify(const NMHDR* header) {
    if (!header || !gTip || header->hwndFrom != gTip) return 0;
    if (header->code == TTN_GETDISPINFOW) {
        NMTTDISPINFOW* info = (NMTTDISPINFOW*)header;
        info->lpszText = gState.listEmpty ? (WCHAR*)L"[empty]" : gTipWide;
        info->hinst = NULL;
    } else if (header->code == TTN_GETDISPINFOA) {
        NMTTDISPINFOA* info = (NMTTDISPINFOA*)header;
        info->lpszText = (char*)TipTextNow();
        info->hinst = NULL;
    }
    return 0;
}

// The tooltip asks which form its notices take: Unicode, for names written in UTF-8.
LRESULT OnNotifyFormat(HWND window, WPARAM from, LPARAM command) {
    if (command == NF_QUERY && gTip && (HWND)from == gTip) return NFR_UNICODE;
    return DefWindowProcA(window, WM_NOTIFYFORMAT, from, command);
}
// Floating, the window answers HTCAPTION and the mouse arrives in non-client form, in screen
// coordinates; docked, in client form.
void TipMouse(HWND window, UINT message, LPARAM lParam) {
    if (!gTip) return;
    POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (message) {
    case WM_MOUSEMOVE:
        ClientToScreen(window, &at);
        PointerMoved(at);
        break;
    case WM_NCMOUSEMOVE:
        PointerMoved(at);
        break;
    default:
        HideGlanceTip();  // a button pressed or released: before a drag, before the menu
        break;
    }
}
