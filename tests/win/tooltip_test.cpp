// The all-zones tooltip through the real control: its text, its times updated on the clock's
// recompute and its marker on every selection, "[empty]", its drawing, size and place, hovering
// floating and docked, no leak over many hovers, its end at stop, and the viewer's own zone.
#include "clock/civil_date.h"
#include "clock/glance_text.h"
#include "clock/zone_change.h"
#include "clock/zone_time.h"
#include "minihost/core/png.h"
#include "state/plugin_state.h"
#include "tests/win/support/canvas.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"
#include "tests/win/support/run_cli.h"
#include "tests/win/support/tip_text.h"
#include "window/tooltip.h"
#include "window/window.h"

#include <commctrl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <algorithm>
#include <vector>

namespace {

const char* const kZones =
    "*WorldTime Kiritimati + 14 KI\r\n"
    "*WorldTime London + 0 EU\r\n"
    "*WorldTime Pago_Pago - 11 AS\r\n"
    "*WorldTime Kolkata + 5:30 IN\r\n";

// Room for the lines of a tall screen.
const size_t kTextSize = TIP_TEXT_ROOM;

// The user's offset from UTC at the UTC second, as the system's zone rules give it.
long ViewerOffsetAt(long long t) {
    time_t seconds = (time_t)t;
    const struct tm* u = gmtime(&seconds);
    SYSTEMTIME universal = {}, local = {};
    universal.wYear = (WORD)(u->tm_year + 1900);
    universal.wMonth = (WORD)(u->tm_mon + 1);
    universal.wDay = (WORD)u->tm_mday;
    universal.wHour = (WORD)u->tm_hour;
    universal.wMinute = (WORD)u->tm_min;
    universal.wSecond = (WORD)u->tm_sec;
    EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(NULL, &universal, &local));
    long long days = DaysFromCivil(local.wYear, local.wMonth, local.wDay);
    return (long)((days * 24 + local.wHour) * 3600 + local.wMinute * 60 + local.wSecond - t);
}

long ViewerOffsetSeconds() { return ViewerOffsetAt((long long)time(NULL)); }

// The viewer's side at the UTC minute utc as the computer's zone gives it: its offset, and its
// change when one comes within the days the text shows (looked for hour by hour, then to the minute).
GlanceView ViewerSide(const struct tm* utc) {
    long long now = DaysFromCivil(utc->tm_year + 1900, utc->tm_mon + 1, utc->tm_mday) * 86400 + utc->tm_hour * 3600 +
                    utc->tm_min * 60;
    GlanceView view = {ViewerOffsetAt(now), gState.settings.workdayStart, gState.settings.workdayEnd,
                       gState.settings.twelveHourDisplay, false, 0, 0};
    for (long long t = now + 3600; t <= now + CHANGE_SHOWN_AHEAD + 3600; t += 3600) {
        if (ViewerOffsetAt(t) == view.viewerOffsetSeconds) continue;
        long long at = t - 3600;
        while (ViewerOffsetAt(at) == view.viewerOffsetSeconds) at += 60;
        view.viewerChanges = true;
        view.viewerChangeAt = at;
        view.viewerOffsetAfter = ViewerOffsetAt(at);
        break;
    }
    return view;
}

// The lines the tooltip must show at utc: glance's own text of the chain, seen from the
// computer's zone, with the working hours and the 12-hour form read from the settings.
std::string ExpectedText(const struct tm* utc) {
    GlanceView view = ViewerSide(utc);
    static char text[kTextSize];
    BuildGlanceText(&gState.list, utc, &view, GLANCE_TABS, 100, text, sizeof text);
    return text;
}

bool PumpUntil(bool (*done)(), int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done()) return true;
        HostPump(20);
    }
    return done();
}

bool TipVisible() { return IsWindowVisible(GlanceTipWindow()) != FALSE; }

// Line height and text width in the clock's font, the one the style read made.
int ClockLineHeight() {
    HDC dc = CreateDCA("DISPLAY", NULL, NULL, NULL);
    HGDIOBJ previous = SelectObject(dc, gState.style.font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

int ClockTextWidth(const char* text) {
    HDC dc = CreateDCA("DISPLAY", NULL, NULL, NULL);
    HGDIOBJ previous = SelectObject(dc, gState.style.font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return size.cx;
}

// The tip as the control would size and place it with its corner at (x, y); its new rectangle.
RECT SizeTip(int x, int y) {
    SetWindowPos(GlanceTipWindow(), NULL, x, y, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(GlanceTipWindow(), &r);
    return r;
}

RECT WorkArea() {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(gState.pluginWindow, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// The height of the frame the control gives the tip around what the plugin draws.
int TipFrameHeight() {
    SizeTip(100, 100);
    RECT window, client;
    GetWindowRect(GlanceTipWindow(), &window);
    GetClientRect(GlanceTipWindow(), &client);
    return (window.bottom - window.top) - client.bottom;
}

int LineHeightOf(HFONT font) {
    HDC dc = CreateDCA("DISPLAY", NULL, NULL, NULL);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

// The lines of that height the work area holds inside the tip's border (1), margins (2) and frame.
int FittingLines(int lineHeight) {
    RECT work = WorkArea();
    return (work.bottom - work.top - 2 * (1 + 2) - TipFrameHeight()) / lineHeight;
}

int LineCount(const std::string& text) {
    return 1 + (int)std::count(text.begin(), text.end(), '\n');
}

// N of a closing "... and N more", 0 without one.
int MoreCount(const std::string& text) {
    size_t last = text.rfind("... and ");
    int more = 0;
    if (last != std::string::npos && (last == 0 || text[last - 1] == '\n')) sscanf(text.c_str() + last, "... and %d more", &more);
    return more;
}

std::string Repeated(const char* piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A list of zones of one name, at offsets a day round.
std::string ZonesNamed(const std::string& name, int zones) {
    std::string list;
    for (int i = 0; i < zones; ++i) list += "*WorldTime " + name + " + " + std::to_string(i % 24) + " JP\r\n";
    return list;
}

// The tip drawn as it paints itself, at the size it gives itself.
RECT TipClient() {
    RECT r;
    GetClientRect(GlanceTipWindow(), &r);
    return r;
}

struct TipPicture {
    Canvas canvas;
    TipPicture() : canvas(TipClient().right, TipClient().bottom, RGB(1, 2, 3)) {
        SendMessageA(GlanceTipWindow(), WM_PRINTCLIENT, (WPARAM)canvas.dc, PRF_CLIENT);
        GdiFlush();
    }
    // The brightest channel of any pixel in the line's band.
    int Brightest(int line, int lineHeight) const {
        int best = 0;
        for (int y = 3 + line * lineHeight; y < 3 + (line + 1) * lineHeight && y < canvas.height; ++y)
            for (int x = 1; x < canvas.width - 1; ++x) {  // inside the border
                COLORREF c = canvas.At(x, y);
                best = std::max(best, std::max<int>(GetRValue(c), std::max<int>(GetGValue(c), GetBValue(c))));
            }
        return best;
    }
};

// What the screen shows of the rectangle.
std::string ScreenSnapshot(const RECT& r) {
    Canvas c(r.right - r.left, r.bottom - r.top, RGB(1, 2, 3));
    HDC screen = GetDC(NULL);
    BitBlt(c.dc, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(NULL, screen);
    GdiFlush();
    return c.Snapshot(MakeRect(0, 0, c.width, c.height));
}

// A list line whose zone's clock shows the hour given at the current UTC hour.
std::string ZoneAtLocalHour(const char* name, int hour) {
    time_t now = time(NULL);
    int offset = ((hour - gmtime(&now)->tm_hour) % 24 + 24) % 24;
    return std::string("*WorldTime ") + name + " + " + std::to_string(offset) + " JP\r\n";
}

// The columns as the tip draws them, from its text and the clock's font: after the border (1)
// and the margin (4) the marker, then each column as wide as its widest cell, two blanks apart;
// a column empty on every line is left out. Cells 0 (marker) to 5 (class).
struct TipColumns {
    int left[6] = {0, 0, 0, 0, 0, 0};
    int right[6] = {0, 0, 0, 0, 0, 0};
};

TipColumns ColumnsOf(const std::string& text) {
    int widest[6] = {0, 0, 0, 0, 0, 0};
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find("\r\n", from);
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (line.find('\t') != std::string::npos) {
            std::vector<std::string> cells = {line.substr(0, 2)};
            std::string rest = line.substr(2);
            for (size_t at; (at = rest.find('\t')) != std::string::npos; rest = rest.substr(at + 1))
                cells.push_back(rest.substr(0, at));
            cells.push_back(rest);
            for (size_t c = 0; c < cells.size() && c < 6; ++c)
                widest[c] = std::max(widest[c], ClockTextWidth(cells[c].c_str()));
        }
        if (end == std::string::npos) break;
        from = end + 2;
    }
    TipColumns columns;
    int x = 1 + 4;
    int gap = ClockTextWidth("  ");
    for (int c = 0; c < 6; ++c) {
        if (!widest[c]) continue;
        columns.left[c] = x;
        columns.right[c] = x + widest[c];
        x = columns.right[c] + (c ? gap : 0);
    }
    return columns;
}

// The rightmost column of the area holding a pixel other than background; -1 for none.
int InkRight(const Canvas& canvas, const RECT& area, COLORREF background) {
    for (int x = area.right - 1; x >= area.left; --x)
        if (canvas.CountOther(MakeRect(x, area.top, x + 1, area.bottom), background)) return x;
    return -1;
}

int InkLeft(const Canvas& canvas, const RECT& area, COLORREF background) {
    for (int x = area.left; x < area.right; ++x)
        if (canvas.CountOther(MakeRect(x, area.top, x + 1, area.bottom), background)) return x;
    return -1;
}

// A list line whose zone's clock runs minutes ahead of UTC (behind when negative).
std::string ZoneAtOffset(const char* name, long minutes) {
    long a = minutes < 0 ? -minutes : minutes;
    char line[96];
    snprintf(line, sizeof line, "*WorldTime %s %c %ld:%02ld JP\r\n", name, minutes < 0 ? '-' : '+', a / 60, a % 60);
    return line;
}

// Timer messages the message loop hands to the watched windows.
HWND gWatched[2];
int gWakes = 0;
LRESULT CALLBACK CountWakes(int code, WPARAM removed, LPARAM message) {
    const MSG* m = (const MSG*)message;
    if (code == HC_ACTION && removed == PM_REMOVE && m->message == WM_TIMER &&
        (m->hwnd == gWatched[0] || m->hwnd == gWatched[1]))
        ++gWakes;
    return CallNextHookEx(NULL, code, removed, message);
}

class TooltipTest : public ::testing::Test {
protected:
    PluginCase plugin;
    HWND window = NULL;

    void Start(std::initializer_list<const char*> rcLines, const char* zones = kZones, bool withSlit = false) {
        plugin.options.withSlit = withSlit;
        plugin.Open();
        ASSERT_TRUE(plugin.WriteRc(RcText(rcLines)) && plugin.WriteIni(zones));
        ASSERT_EQ(plugin.Start(withSlit ? THROUGH_BEGIN_PLUGIN_EX : THROUGH_BEGIN_PLUGIN), 0);
        window = gState.pluginWindow;
        ASSERT_TRUE(IsWindow(window) && IsWindow(GlanceTipWindow()));
        KillTimer(window, CLOCK_TIMER);  // only the ticks sent here
        HostPump(20);
    }
    void StartFloating() {
        Start({"zonaro.x: 880", "zonaro.y: 680", "zonaro.alwaysontop: true", "zonaro.snapwindow: false",
               "zonaro.autocycle: false", "zonaro.selected: London"});
    }

    // The real pointer moves onto the point (from elsewhere) and rests there until the tip
    // shows; once more when another program's window passed over the spot meanwhile.
    bool Hover(POINT at) {
        for (int attempt = 0; attempt < 3 && !TipVisible(); ++attempt) {
            SetCursorPos(1, 1);
            HostPump(50);
            SetCursorPos(at.x, at.y);
            PumpUntil(TipVisible, 3000);
        }
        return TipVisible();
    }
    POINT Centre() const {
        RECT r;
        GetWindowRect(window, &r);
        POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        return centre;
    }

    // One clock tick through the window with lastMinute set relative to the current UTC
    // minute; *utc is the instant it saw. Repeats when the minute turns during the tick.
    void Tick(int minuteShift, struct tm* utc) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool forced = gState.forceRefresh;
            time_t before = time(NULL);
            *utc = *gmtime(&before);
            gState.lastMinute = (utc->tm_min + minuteShift) % 60;
            SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);
            time_t after = time(NULL);
            if (gmtime(&after)->tm_min == utc->tm_min) return;
            gState.forceRefresh = forced;
        }
        FAIL() << "the minute kept turning";
    }
};

}  // namespace

TEST_F(TooltipTest, ControlHoldsEveryZoneInTheWindowsFormWithDayMarkers) {
    StartFloating();
    // A top-level tip of its own, above other windows, so the clock's own z-order stays free.
    ASSERT_NE(GlanceTipWindow(), nullptr);
    EXPECT_EQ(GetWindow(GlanceTipWindow(), GW_OWNER), (HWND)NULL);
    EXPECT_NE(GetWindowLongA(GlanceTipWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    struct Row { const char* selected; bool twelveHour; } rows[] = {
        {"London", false}, {"Pago_Pago", false}, {"Kiritimati", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.selected) + (r.twelveHour ? " 12h" : ""));
        gState.list.current = FindEntry(&gState.list, r.selected);
        ASSERT_NE(gState.list.current, nullptr);
        gState.settings.twelveHourDisplay = r.twelveHour;  // as the 12-hour command switches it
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        std::string text = TipText();
        EXPECT_EQ(text, ExpectedText(&utc));
        EXPECT_EQ(text.find("  Kiritimati\t") != std::string::npos, r.selected != std::string("Kiritimati"));
        EXPECT_EQ(text.find("  Pago_Pago\t") != std::string::npos, r.selected != std::string("Pago_Pago"));
        EXPECT_EQ(text.find(" AM") != std::string::npos || text.find(" PM") != std::string::npos, r.twelveHour);
        // Kiritimati runs 25 hours ahead of Pago Pago: at least one of them is off the viewer's date.
        EXPECT_TRUE(text.find(" day") != std::string::npos) << text;
    }
}

TEST_F(TooltipTest, TimesFollowTheClocksRecomputeOnly) {
    StartFloating();
    WorldTimeEntry* london = FindEntry(&gState.list, "London");
    ASSERT_NE(london, nullptr);
    struct Row { int minuteShift; bool forced; bool updates; } rows[] = {
        {1, false, true},   // a new minute
        {0, false, false},  // the same minute: the text stays
        {0, true, true},    // a forced refresh, as a reload or the 12-hour command asks
        {59, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.minuteShift) + (r.forced ? " forced" : ""));
        london->hours = 0;
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        std::string before = TipText();
        london->hours = 7;  // a rebuilt text shows London seven hours on
        gState.forceRefresh = r.forced;
        Tick(r.minuteShift, &utc);
        std::string after = TipText();
        EXPECT_EQ(after != before, r.updates);
        if (r.updates) {
            EXPECT_EQ(after, ExpectedText(&utc));
        }
    }
}

// Each way of choosing a zone moves the marker at once, long before the clock's next recompute.
TEST_F(TooltipTest, MarkerFollowsEveryKindOfSelectionAtOnce) {
    StartFloating();
    RECT r;
    GetWindowRect(window, &r);
    LPARAM centre = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    struct Row {
        const char* kind;
        std::function<void()> choose;
        const char* selected;  // chosen from London, the second zone
    } rows[] = {
        {"double-click", [&] { SendMessageA(window, WM_NCLBUTTONDBLCLK, HTCAPTION, centre); }, "Pago_Pago"},
        {"wheel towards the user", [&] { SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), centre); },
         "Pago_Pago"},
        {"wheel away", [&] { SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), centre); }, "Kiritimati"},
        {"cycle timer", [&] { SendMessageA(window, WM_TIMER, CYCLE_TIMER, 0); }, "Pago_Pago"},
        {"ChangeTo", [&] { HostBroadcast("@Zonaro ChangeTo kolkata"); }, "Kolkata"},
        {"menu choice",
         [&] {
             HostChooseMenuItem("@Zonaro ChangeTo Kolkata");
             SendMessageA(window, WM_NCRBUTTONUP, HTCAPTION, centre);
             HostPump(50);
         },
         "Kolkata"},
        {"reload of a list without London",
         [&] {
             ASSERT_TRUE(plugin.WriteIni("*WorldTime Kiritimati + 14 KI\r\n*WorldTime Kolkata + 5:30 IN\r\n"));
             ReloadWorldTimes();
         },
         "Kiritimati"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        ASSERT_TRUE(plugin.WriteIni(kZones));
        ReloadWorldTimes();
        gState.list.current = FindEntry(&gState.list, "London");
        ASSERT_NE(gState.list.current, nullptr);
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        ASSERT_NE(TipText().find("> London\t"), std::string::npos) << TipText();
        row.choose();
        ASSERT_STREQ(gState.list.current->name, row.selected);
        std::string text = TipText();
        EXPECT_NE(text.find(std::string("> ") + row.selected + "\t"), std::string::npos) << text;
        EXPECT_EQ(text.find("> London"), std::string::npos) << text;
        EXPECT_EQ(text, ExpectedText(&utc));
    }
}

// Each line as its name is written: UTF-8 as the Unicode it spells, other bytes as ANSI text.
TEST_F(TooltipTest, NamesShowAsTheListWritesThem) {
    Start({"zonaro.selected: Krak\xC3\xB3w", "zonaro.autocycle: false"},
          "*WorldTime S\xC3\xA3o_Paulo - 3 BR\r\n"
          "*WorldTime Z\xFCrich + 1 EU\r\n"
          "*WorldTime Krak\xC3\xB3w + 1 EU\r\n"
          "*WorldTime \xE6\x9D\xB1\xE4\xBA\xAC + 9 JP\r\n");
    if (HasFatalFailure()) return;
    struct tm utc;
    gState.forceRefresh = true;
    Tick(0, &utc);
    WCHAR zurich[16] = L"";
    MultiByteToWideChar(CP_ACP, 0, "Z\xFCrich", -1, zurich, 16);   // "Zürich" in Windows-1252
    std::wstring text = TipWide();
    for (const std::wstring& line : {std::wstring(L"  S\u00E3o_Paulo\t"), L"  " + std::wstring(zurich) + L"\t",
                                     std::wstring(L"> Krak\u00F3w\t"), std::wstring(L"  \u6771\u4EAC\t")}) {
        EXPECT_NE(text.find(line), std::wstring::npos) << "no line with this name";
    }
}

TEST_F(TooltipTest, SaysEmptyWhileTheListIsEmpty) {
    struct Row { const char* zones; bool raiseListEmpty; const char* expected; } rows[] = {
        {"", false, "[empty]"},                   // started without entries
        {"! no zone\r\n", false, "[empty]"},
        {kZones, true, "[empty]"},                // while a reload rebuilds the chain
        {kZones, false, "> Kiritimati\t"},      // the first zone current, as loaded
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.zones).substr(0, 12) + (r.raiseListEmpty ? " listEmpty" : ""));
        Start({"zonaro.autocycle: false"}, r.zones);
        gState.forceRefresh = true;
        struct tm utc;
        if (!gState.listEmpty) Tick(0, &utc);
        bool wasEmpty = gState.listEmpty;
        if (r.raiseListEmpty) gState.listEmpty = true;
        EXPECT_EQ(TipText().find(r.expected), 0u) << TipText();
        gState.listEmpty = wasEmpty;
        plugin.Close();
    }
}

TEST_F(TooltipTest, LongListsFillTheWorkAreaWhateverTheirBytes) {
    // Names of one to four bytes a character: the work area alone ends the list, however many
    // bytes its lines take.
    struct Row { const char* what; std::string name; } rows[] = {
        {"one letter", "z"},
        {"40 letters", std::string(40, 'z')},
        {"32 Cyrillic letters", Repeated("\xD0\x96", 32)},
        {"45 Chinese characters, cut to 40", Repeated("\xE6\x9D\xB1", 45)},
        {"40 characters of four bytes", Repeated("\xF0\x9F\x8C\x8D", 40)},
    };
    Start({"zonaro.autocycle: false"});
    int lineHeight = ClockLineHeight();
    int limit = FittingLines(lineHeight);
    ASSERT_GT(limit, 10) << "lines of " << lineHeight;
    RECT work = WorkArea();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int zones = limit + 20;
        ASSERT_TRUE(plugin.WriteIni(ZonesNamed(r.name, zones)));
        ReloadWorldTimes();
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        std::string text = GlanceTipText();  // longer than the control keeps under Wine
        EXPECT_EQ(LineCount(text), limit);
        EXPECT_EQ(MoreCount(text), zones - (limit - 1)) << text.substr(text.size() > 40 ? text.size() - 40 : 0);
        RECT tip = SizeTip(work.left + 40, work.bottom - 20);  // as if the pointer were near the bottom
        EXPECT_LE(tip.bottom - tip.top, work.bottom - work.top);
        EXPECT_GT(tip.bottom - tip.top, work.bottom - work.top - lineHeight) << "the tip does not fill the work area";
        EXPECT_TRUE(tip.top >= work.top && tip.bottom <= work.bottom) << tip.top << " " << tip.bottom;
    }
}

// With a font whose lines leave less than the tip's frame of the work area over, one line more
// would fit but for the frame; a list of exactly as many lines as fit shows every one.
TEST_F(TooltipTest, AListThatJustFitsKeepsItsLastLineAndTheFrameItsRoom) {
    Start({"zonaro.autocycle: false"});
    int frame = TipFrameHeight();
    ASSERT_GT(frame, 0) << "the control gives its tip no frame";
    RECT work = WorkArea();
    int inside = work.bottom - work.top - 2 * (1 + 2);  // less the tip's border and margins
    HFONT font = NULL;
    int lineHeight = 0;
    for (int height = 10; height < 300 && !font; ++height) {
        HFONT candidate = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, gState.style.fontFace);
        int lines = LineHeightOf(candidate);
        if (lines > 0 && inside % lines < frame) {
            font = candidate;
            lineHeight = lines;
        } else {
            DeleteObject(candidate);
        }
    }
    ASSERT_NE(font, (HFONT)NULL) << "no font height leaves less than the frame over";
    int limit = FittingLines(lineHeight);
    struct Row { int zones; int lines; int more; } rows[] = {
        {limit - 1, limit - 1, 0}, {limit, limit, 0}, {limit + 1, limit, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.zones) + " zones, " + std::to_string(limit) + " lines of " +
                     std::to_string(lineHeight) + " fit");
        ASSERT_TRUE(plugin.WriteIni(ZonesNamed("z", r.zones)));
        ReloadWorldTimes();  // which makes the style's font anew
        HFONT styleFont = gState.style.font;
        gState.style.font = font;  // as a style read makes it; the style's own is back before the stop
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        std::string text = GlanceTipText();
        EXPECT_EQ(LineCount(text), r.lines);
        EXPECT_EQ(MoreCount(text), r.more);
        RECT tip = SizeTip(work.left + 40, work.top + 40);
        EXPECT_TRUE(tip.top >= work.top && tip.bottom <= work.bottom) << tip.top << " " << tip.bottom;
        gState.style.font = styleFont;
    }
    DeleteObject(font);
}

TEST_F(TooltipTest, EveryZoneOnALineOfItsOwnSizedToItsLinesInsideTheWorkArea) {
    // A few zones: one line each, so the tip is as high as its lines and far narrower than all
    // of them in one; many: as many lines as the work area holds, and the tip inside it.
    struct Row { int zones; } rows[] = {{4}, {200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.zones) + " zones");
        std::string list;
        if (r.zones == 4) list = kZones;
        for (int i = 0; r.zones != 4 && i < r.zones; ++i) list += "*WorldTime z + 0 JP\r\n";
        Start({"zonaro.autocycle: false"}, list.c_str());
        // A font as tall as on a screen of many pixels to the inch, so that the work area, not
        // the text's size, ends the list; the style's own is back before the stop.
        HFONT styleFont = gState.style.font;
        HFONT tall = CreateFontA(30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, gState.style.fontFace);
        ASSERT_NE(tall, (HFONT)NULL);
        gState.style.font = tall;
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        std::string text = TipText();
        int lines = 1;
        for (char c : text) lines += c == '\n';
        int lineHeight = ClockLineHeight();
        ASSERT_GT(lineHeight, 0);
        RECT work = WorkArea();
        RECT tip = SizeTip(work.left + 40, work.bottom - 20);  // as if the cursor were near the bottom
        int height = tip.bottom - tip.top;
        EXPECT_GE(height, lines * lineHeight);
        EXPECT_LT(height, (lines + 1) * lineHeight);
        EXPECT_TRUE(tip.left >= work.left && tip.top >= work.top && tip.right <= work.right && tip.bottom <= work.bottom)
            << tip.left << "," << tip.top << " " << tip.right << "," << tip.bottom;
        if (r.zones == 4) {
            std::string oneLine = text;
            for (char& c : oneLine) if (c == '\r' || c == '\n' || c == '\t') c = ' ';
            EXPECT_LT(tip.right - tip.left, ClockTextWidth(oneLine.c_str()) / 2);
            EXPECT_EQ(lines, 4);
        } else {
            EXPECT_GT(height, (work.bottom - work.top) - 2 * lineHeight) << lines << " lines of " << lineHeight;
            EXPECT_NE(text.find("\r\n... and "), std::string::npos);
        }
        gState.style.font = styleFont;
        DeleteObject(tall);
        plugin.Close();
    }
}

TEST_F(TooltipTest, DrawnInColumnsInTheClocksColoursWhereReadableWithNightLinesDimmed) {
    // Names far apart in width, the same time: every column after the names lines up, so the
    // rest of the two lines is drawn alike. The third zone is at night, the fourth at noon.
    std::string list = "*WorldTime I + 0 JP\r\n*WorldTime WWWWWWWWWWWW + 0 JP\r\n" + ZoneAtLocalHour("Night", 3) +
                       ZoneAtLocalHour("Noon", 12);
    struct Row { COLORREF text, background; bool styleColours; } rows[] = {
        {RGB(255, 255, 255), RGB(0, 0, 0), true},
        {RGB(0x33, 0x66, 0x99), RGB(0x33, 0x66, 0x99), false},  // unreadable: the system's tooltip colours
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.styleColours ? "style colours" : "system colours");
        Start({"zonaro.autocycle: false", "zonaro.selected: Noon"}, list.c_str());
        gState.style.nameTextColor = r.text;  // as a style read gives them
        gState.style.toolbarColor = r.background;
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        SizeTip(100, 100);
        TipPicture picture;
        COLORREF background = r.styleColours ? r.background : GetSysColor(COLOR_INFOBK);
        COLORREF text = r.styleColours ? r.text : GetSysColor(COLOR_INFOTEXT);
        EXPECT_EQ(picture.canvas.At(0, 0), text);  // the border
        EXPECT_EQ(picture.canvas.At(2, 2), background);
        int lineHeight = ClockLineHeight();
        int afterNames = 1 + 4 + ClockTextWidth("> ") + ClockTextWidth("WWWWWWWWWWWW") + 1;
        ASSERT_LT(afterNames, picture.canvas.width);
        std::string first = picture.canvas.Snapshot(MakeRect(afterNames, 3, picture.canvas.width - 2, 3 + lineHeight));
        std::string second =
            picture.canvas.Snapshot(MakeRect(afterNames, 3 + lineHeight, picture.canvas.width - 2, 3 + 2 * lineHeight));
        EXPECT_EQ(first, second) << "the columns after the names do not line up";
        EXPECT_GT(picture.canvas.CountOther(MakeRect(afterNames, 3, picture.canvas.width - 2, 3 + lineHeight),
                                            background), 0);
        if (r.styleColours) {
            // White on black: the night line at half strength, the noon line at full.
            EXPECT_LE(picture.Brightest(2, lineHeight), 0x90) << TipText();
            EXPECT_EQ(picture.Brightest(3, lineHeight), 0xFF) << TipText();
        }
        plugin.Close();
    }
}

// A UTF-8 name is drawn as the letters it spells: the picture of the same names written in
// Windows-1252, which draws the same glyphs.
TEST_F(TooltipTest, AUtf8NameIsDrawnAsTheLettersItSpells) {
    if (GetACP() != 1252) GTEST_SKIP() << "the names' twins are Windows-1252 text";
    const char* const lists[2] = {
        "*WorldTime S\xC3\xA3o_Paulo + 0 JP\r\n*WorldTime Krak\xC3\xB3w + 0 JP\r\n",   // UTF-8
        "*WorldTime S\xE3o_Paulo + 0 JP\r\n*WorldTime Krak\xF3w + 0 JP\r\n",             // Windows-1252
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string pictures[2];
        int minutes[2];
        for (int i = 0; i < 2; ++i) {
            plugin.Close();
            Start({"zonaro.autocycle: false"}, lists[i]);
            if (HasFatalFailure()) return;
            gState.forceRefresh = true;
            struct tm utc;
            Tick(0, &utc);
            minutes[i] = utc.tm_min;
            SizeTip(100, 100);
            TipPicture picture;
            pictures[i] = picture.canvas.Snapshot(MakeRect(0, 0, picture.canvas.width, picture.canvas.height));
        }
        if (minutes[0] != minutes[1]) continue;   // the minute turned between the two pictures
        EXPECT_TRUE(pictures[0] == pictures[1]) << "not drawn as the Windows-1252 twin";
        return;
    }
    FAIL() << "the minute kept turning";
}

TEST_F(TooltipTest, AnAmpersandInANameIsDrawnAsItself) {
    // Taken as mnemonic marks, ten ampersands would draw as five, half as wide.
    Start({"zonaro.autocycle: false"}, "*WorldTime &&&&&&&&&& + 0 JP\r\n");
    gState.forceRefresh = true;
    struct tm utc;
    Tick(0, &utc);
    ASSERT_EQ(TipText().find("> &&&&&&&&&&\t"), 0u) << TipText();
    SizeTip(100, 100);
    TipPicture picture;
    COLORREF background = picture.canvas.At(2, 2);
    int nameLeft = 1 + 4 + ClockTextWidth("> ");
    int nameWidth = ClockTextWidth("&&&&&&&&&&");
    RECT farHalf = MakeRect(nameLeft + nameWidth * 6 / 10, 3, nameLeft + nameWidth, 3 + ClockLineHeight());
    EXPECT_GT(picture.canvas.CountOther(farHalf, background), 0) << "the name's second half is not drawn";
}

// Hovering moves the one cursor of the display, so both parts run in this one test, one
// after the other; the tests that move the cursor run alone.
TEST_F(TooltipTest, HoveringShowsItFloatingAndDockedAndAThousandHoversLeaveNothingBehind) {
    for (bool docked : {false, true}) {
        SCOPED_TRACE(docked ? "docked" : "floating");
        Start({"zonaro.x: 880", "zonaro.y: 680", "zonaro.alwaysontop: true", "zonaro.snapwindow: false",
               "zonaro.autocycle: false", docked ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false"},
              kZones, docked);
        ASSERT_EQ(IsChild(HostSlitWindow(), window) != FALSE, docked);
        // Away from where other programs' slits sit on the shared display.
        if (docked) SetWindowPos(HostSlitWindow(), HWND_TOPMOST, 600, 600, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        RECT r;
        GetWindowRect(window, &r);
        // Rests there; once more when another program's window passed over the spot meanwhile.
        for (int attempt = 0; attempt < 3 && !TipVisible(); ++attempt) {
            SetCursorPos(1, 1);
            HostPump(50);
            SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            PumpUntil(TipVisible, 3000);
        }
        EXPECT_TRUE(TipVisible());
        EXPECT_EQ(TipText(), ExpectedText(&utc));
        RECT tip;
        GetWindowRect(GlanceTipWindow(), &tip);
        RECT work = WorkArea();
        EXPECT_TRUE(tip.left >= work.left && tip.top >= work.top && tip.right <= work.right && tip.bottom <= work.bottom)
            << tip.left << "," << tip.top << " " << tip.right << "," << tip.bottom;
        // Placed at the mouse, as the control places it from its own measure of the lines.
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_TRUE(cursor.x >= tip.left - 40 && cursor.x <= tip.right + 40 && cursor.y >= tip.top - 60 &&
                    cursor.y <= tip.bottom + 60)
            << "the mouse at " << cursor.x << "," << cursor.y << ", the tip at " << tip.left << "," << tip.top;

        // A new minute while it is shown: the open tip shows the new times at once.
        std::string before = ScreenSnapshot(tip);
        WorldTimeEntry* london = FindEntry(&gState.list, "London");
        ASSERT_NE(london, nullptr);
        london->hours = 7;
        Tick(1, &utc);
        HostPump(100);
        EXPECT_TRUE(TipVisible());
        GetWindowRect(GlanceTipWindow(), &tip);
        EXPECT_TRUE(ScreenSnapshot(tip) != before) << "the open tip still shows the old minute";
        // The tooltip watches the mouse through the window's relays alone: no procedure of
        // its own sits in front of the plugin's.
        EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), (LONG_PTR)PluginWindowProc);
        // The right button's press hides it before its release opens the menu.
        POINT inside = {(r.right - r.left) / 2, (r.bottom - r.top) / 2};
        if (!docked) ClientToScreen(window, &inside);
        LPARAM at = MAKELPARAM(inside.x, inside.y);
        SendMessageA(window, docked ? WM_RBUTTONDOWN : WM_NCRBUTTONDOWN, docked ? MK_RBUTTON : HTCAPTION, at);
        EXPECT_FALSE(TipVisible());
        SendMessageA(window, docked ? WM_RBUTTONUP : WM_NCRBUTTONUP, docked ? 0 : HTCAPTION, at);
        EXPECT_TRUE(HostLogHas("menu show"));
        EXPECT_FALSE(TipVisible());
        plugin.Close();
    }

    SCOPED_TRACE("a thousand hovers");
    StartFloating();
    RECT r;
    GetWindowRect(window, &r);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND tip = GlanceTipWindow();
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);  // so that a thousand hovers take seconds
    SetCursorPos(centre.x, centre.y);  // the tip looks at the real pointer before it shows
    HostPump(20);
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    int shown = 0, gone = 0;
    for (int hover = 0; hover < 1000; ++hover) {
        if (hover % 100 == 0) {
            gState.forceRefresh = true;  // the text rebuilt, its line limit measured anew
            SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);
        }
        // Each hover ends another way: a click, its time on screen, the pointer leaving.
        int ending = hover % 3;
        SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, ending == 1 ? 30 : 30000);
        // The pointer moves on the floating window (non-client form) and rests there; once
        // more when another program's window passed over the spot meanwhile.
        for (int attempt = 0; attempt < 3 && !IsWindowVisible(tip); ++attempt) {
            LPARAM at = MAKELPARAM(centre.x + (hover + attempt) % 2, centre.y);  // a move is to another point
            SendMessageA(window, WM_NCMOUSEMOVE, HTCAPTION, at);
            for (int wait = 0; wait < 500 && !IsWindowVisible(tip); ++wait) HostPump(1);
        }
        if (IsWindowVisible(tip)) ++shown;
        if (ending == 0) {
            SendMessageA(window, WM_NCMBUTTONDOWN, HTCAPTION, MAKELPARAM(centre.x, centre.y));
            SendMessageA(window, WM_NCMBUTTONUP, HTCAPTION, MAKELPARAM(centre.x, centre.y));
        } else if (ending == 1) {
            for (int wait = 0; wait < 500 && IsWindowVisible(tip); ++wait) HostPump(1);
        } else {
            SetCursorPos(1, 1);
            SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);  // the tick sees it gone
        }
        if (!IsWindowVisible(tip)) ++gone;
        if (ending == 2) {
            SetCursorPos(centre.x, centre.y);
            HostPump(1);
        }
    }
    HostPump(20);
    ResourceCounts after = CurrentResourceCounts();
    StopResourceCounting();
    SetCursorPos(1, 1);
    EXPECT_EQ(shown, 1000);
    EXPECT_EQ(gone, 1000);
    auto held = [](const ResourceCounts& c) {
        return std::vector<int>{c.gdiObjects, c.windows, c.menus, c.timers, c.heapBlocks};
    };
    EXPECT_EQ(held(after), held(before)) << "GDI objects, windows, menus, timers, heap blocks";
}

// A drag by the window's body, through the default move loop: the tooltip shown by the hover
// goes at the press, and the floating window follows the mouse.
TEST_F(TooltipTest, DraggingTheFloatingWindowMovesItAndHidesTheTip) {
    StartFloating();
    gState.forceRefresh = true;
    struct tm utc;
    Tick(0, &utc);  // a tooltip without text never shows
    RECT r;
    GetWindowRect(window, &r);
    POINT grip = {(r.left + r.right) / 2, (r.bottom + r.top) / 2};
    for (int attempt = 0; attempt < 3 && !TipVisible(); ++attempt) {
        SetCursorPos(1, 1);
        HostPump(50);
        SetCursorPos(grip.x, grip.y);
        PumpUntil(TipVisible, 3000);
    }
    ASSERT_TRUE(TipVisible());
    // The loop takes the cursor of each move it reads and ends at the button's release.
    const int dx = -80, dy = -60;
    POINT target = {grip.x + dx, grip.y + dy};
    SetCursorPos(target.x, target.y);
    POINT client = target;
    ScreenToClient(window, &client);
    PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grip.x, grip.y));
    EXPECT_FALSE(TipVisible());
    HostPump(50);
    SetCursorPos(1, 1);
    RECT moved;
    GetWindowRect(window, &moved);
    EXPECT_EQ(moved.left - r.left, dx);
    EXPECT_EQ(moved.top - r.top, dy);
    EXPECT_EQ(gState.settings.x, moved.left);
    EXPECT_EQ(gState.settings.y, moved.top);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), (LONG_PTR)PluginWindowProc);
}

// The tip waits for the pointer to rest on the clock for the control's delay, and goes with it.
TEST_F(TooltipTest, TheTipWaitsForARestingPointerAndGoesWhenItLeavesOrAClickComes) {
    StartFloating();
    HWND tip = GlanceTipWindow();
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 100);
    gState.forceRefresh = true;
    struct tm utc;
    Tick(0, &utc);  // a tip without text never shows
    POINT centre = Centre();
    LPARAM at = MAKELPARAM(centre.x, centre.y);
    auto move = [&](int dx) { SendMessageA(window, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(centre.x + dx, centre.y)); };
    struct Row {
        const char* what;
        std::function<void()> then;  // after the pointer came to rest on the clock
        bool shownAfterwards;
    } rows[] = {
        {"resting", [&] {}, true},
        {"gone before the delay is over", [&] { SetCursorPos(1, 1); }, false},
        {"a click before the delay is over",
         [&] {
             SendMessageA(window, WM_NCMBUTTONDOWN, HTCAPTION, at);
             SendMessageA(window, WM_NCMBUTTONUP, HTCAPTION, at);
         },
         false},
        {"shown, then gone: the clock's tick sees it",
         [&] {
             PumpUntil(TipVisible, 1000);
             SetCursorPos(1, 1);
             SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);
         },
         false},
        {"shown, then a click", [&] {
             PumpUntil(TipVisible, 1000);
             SendMessageA(window, WM_NCMBUTTONDOWN, HTCAPTION, at);
         }, false},
        {"shown, then its time on screen is over, and the pointer reported again where it rests",
         [&] {
             SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 300);
             PumpUntil(TipVisible, 1000);
             PumpUntil([] { return !TipVisible(); }, 1000);
             move(0);
         },
         false},
        {"its time on screen over, and a move", [&] {
             SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 300);
             PumpUntil(TipVisible, 1000);
             PumpUntil([] { return !TipVisible(); }, 1000);
             move(1);
         }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
        SetCursorPos(1, 1);
        SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);
        HostPump(50);
        ASSERT_FALSE(TipVisible());
        SetCursorPos(centre.x, centre.y);
        move(0);
        EXPECT_FALSE(TipVisible()) << "shown before the delay";
        r.then();
        HostPump(400);  // past the delay
        EXPECT_EQ(TipVisible(), r.shownAfterwards);
    }
    SetCursorPos(1, 1);
}

// While the tip shows and once it has gone, a pointer resting on the clock wakes neither the
// tip nor the clock: no timer of the control polls it.
TEST_F(TooltipTest, ARestingPointerWakesNothingOnceTheTipIsShownOrGone) {
    for (bool docked : {false, true}) {
        SCOPED_TRACE(docked ? "docked" : "floating");
        Start({"zonaro.x: 600", "zonaro.y: 400", "zonaro.snapwindow: false", "zonaro.autocycle: false",
               docked ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false"},
              kZones, docked);
        if (docked) SetWindowPos(HostSlitWindow(), HWND_TOPMOST, 600, 600, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        HWND tip = GlanceTipWindow();
        SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 50);
        SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 1500);
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        ASSERT_TRUE(Hover(Centre()));
        HostPump(100);
        gWatched[0] = tip;
        gWatched[1] = window;
        HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, CountWakes, NULL, GetCurrentThreadId());
        ASSERT_NE(hook, (HHOOK)NULL);
        gWakes = 0;
        HostPump(1000);
        EXPECT_TRUE(TipVisible());
        EXPECT_EQ(gWakes, 0) << "while the tip shows";
        PumpUntil([] { return !TipVisible(); }, 3000);
        ASSERT_FALSE(TipVisible());
        gWakes = 0;
        HostPump(1000);
        EXPECT_EQ(gWakes, 0) << "once the tip has gone";
        EXPECT_FALSE(TipVisible());
        UnhookWindowsHookEx(hook);
        SetCursorPos(1, 1);
        plugin.Close();
    }
}

// Wherever the clock floats, the tip shows whole inside the work area: below the pointer where
// it fits, above the clock at the bottom of the screen, moved in from the right edge.
TEST_F(TooltipTest, TheTipStaysInsideTheWorkAreaWhereverTheClockIs) {
    StartFloating();
    SendMessageA(GlanceTipWindow(), TTM_SETDELAYTIME, TTDT_INITIAL, 50);
    gState.forceRefresh = true;
    struct tm utc;
    Tick(0, &utc);
    RECT work = WorkArea();
    RECT clock;
    GetWindowRect(window, &clock);
    int w = clock.right - clock.left, h = clock.bottom - clock.top;
    struct Row { const char* where; int x, y; bool below; } rows[] = {
        {"in the middle", (work.left + work.right - w) / 2, (work.top + work.bottom) / 3, true},
        {"at the right edge", work.right - w, (work.top + work.bottom) / 3, true},
        {"at the bottom", (work.left + work.right - w) / 2, work.bottom - h, false},
        {"in the bottom right corner", work.right - w, work.bottom - h, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        SetWindowPos(window, NULL, r.x, r.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetCursorPos(1, 1);
        SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);
        GetWindowRect(window, &clock);
        POINT pointer = {clock.right - 3, (clock.top + clock.bottom) / 2};  // near the clock's right end
        ASSERT_TRUE(Hover(pointer));
        RECT tip;
        GetWindowRect(GlanceTipWindow(), &tip);
        EXPECT_TRUE(tip.left >= work.left && tip.top >= work.top && tip.right <= work.right && tip.bottom <= work.bottom)
            << tip.left << "," << tip.top << " " << tip.right << "," << tip.bottom;
        if (r.below) {
            EXPECT_GT(tip.top, pointer.y);
            EXPECT_EQ(tip.left, std::min((int)pointer.x, (int)(work.right - (tip.right - tip.left))));
        } else {
            EXPECT_LE(tip.bottom, clock.top) << "over the clock";
        }
    }
    SetCursorPos(1, 1);
    SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);

    // Placed by the control past an edge, the tip moves in just so far; grown in place (as when
    // the list grows while it shows), it stays in.
    struct Place { const char* where; int x, y; } places[] = {
        {"past the right edge", work.right - 5, work.top + 100},
        {"past the left edge", work.left - 50, work.top + 100},
        {"past the bottom", work.left + 100, work.bottom - 5},
        {"past the bottom right corner", work.right - 5, work.bottom - 5},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.where);
        RECT tip = SizeTip(p.x, p.y);
        int tipWidth = tip.right - tip.left, tipHeight = tip.bottom - tip.top;
        EXPECT_EQ(tip.left, std::min(std::max(p.x, (int)work.left), (int)work.right - tipWidth));
        EXPECT_EQ(tip.top, std::min(std::max(p.y, (int)work.top), (int)work.bottom - tipHeight));
    }
    SizeTip(work.right - 5, work.bottom - 5);
    RECT small;
    GetWindowRect(GlanceTipWindow(), &small);
    std::string longer = std::string(kZones) + "*WorldTime A_zone_with_a_longer_name + 3 JP\r\n" +
                         "*WorldTime Another + 4 JP\r\n*WorldTime A_third + 6 JP\r\n";
    ASSERT_TRUE(plugin.WriteIni(longer));
    ReloadWorldTimes();
    SetWindowPos(GlanceTipWindow(), NULL, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT grown;
    GetWindowRect(GlanceTipWindow(), &grown);
    EXPECT_GT(grown.bottom - grown.top, small.bottom - small.top);
    EXPECT_EQ(grown.right, work.right);
    EXPECT_EQ(grown.bottom, work.bottom);
}

// The differences line up at their right ends, and the tip ends one margin after its widest
// line: no gap is left over after the last column.
TEST_F(TooltipTest, DifferencesAreRightAlignedAndTheTipEndsAtItsLastColumn) {
    long viewer = ViewerOffsetSeconds() / 60;
    long distant = viewer > 0 ? -11 * 60 : 11 * 60;  // "+1 h" and "-11 h" or "+11 h", far apart in width
    std::string list = ZoneAtOffset("Near", viewer + 60) + ZoneAtOffset("Far", viewer + distant);
    Start({"zonaro.autocycle: false"}, list.c_str());
    gState.forceRefresh = true;
    struct tm utc;
    Tick(0, &utc);
    std::string text = TipText();
    ASSERT_NE(text.find("\t+1 h\t"), std::string::npos) << text;
    SizeTip(100, 100);
    TipPicture picture;
    COLORREF background = picture.canvas.At(2, 2);
    TipColumns columns = ColumnsOf(text);
    ASSERT_GT(columns.right[4], columns.left[4]);
    int lineHeight = ClockLineHeight();
    int narrowLeft = 0, wideLeft = 0;
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(line ? "far" : "near");
        RECT cell = MakeRect(columns.left[4], 3 + line * lineHeight, columns.right[4] + 1, 3 + (line + 1) * lineHeight);
        int right = InkRight(picture.canvas, cell, background);
        EXPECT_GE(right, columns.right[4] - 3) << "the difference does not end at its column's right";
        (line ? wideLeft : narrowLeft) = InkLeft(picture.canvas, cell, background);
    }
    EXPECT_GT(narrowLeft, wideLeft + 2) << "the narrower difference starts where the wider one does";
    int width = picture.canvas.width;
    int inkEnd = InkRight(picture.canvas, MakeRect(1, 1, width - 1, picture.canvas.height - 1), background);
    EXPECT_LT(inkEnd, width - 1 - 4) << "text in the right margin";
    EXPECT_GE(inkEnd, width - 1 - 4 - 3) << "room left after the last column";
    EXPECT_EQ(width, columns.right[5] + 4 + 1);
}

TEST_F(TooltipTest, StopDestroysItAndTheNextStartMakesAFreshOne) {
    StartFloating();
    HWND first = GlanceTipWindow();
    char cls[64] = "";
    GetClassNameA(first, cls, sizeof cls);
    EXPECT_STREQ(cls, TOOLTIPS_CLASSA);
    plugin.Stop();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GlanceTipWindow(), (HWND)NULL);

    ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
    window = gState.pluginWindow;
    ASSERT_TRUE(IsWindow(GlanceTipWindow()));
    KillTimer(window, CLOCK_TIMER);
    gState.forceRefresh = true;
    struct tm utc;
    Tick(0, &utc);
    EXPECT_EQ(TipText(), ExpectedText(&utc));
}

// The tooltip's text at a UTC minute, and glance's text of the same list seen from a viewer
// viewerMinutes east of UTC.
void TipAndGlanceAt(int y, int mo, int d, int h, int mi, int viewerMinutes, std::string* tip, std::string* glance) {
    time_t seconds = (time_t)(((long long)DaysFromCivil(y, mo, d) * 24 + h) * 3600 + mi * 60);
    struct tm utc = *gmtime(&seconds);
    RecomputeTimes(gState.list.head, &utc, gState.settings.twelveHourDisplay);
    UpdateGlanceTip(&utc);
    // The computer's side, its change of clocks included, as the system answers it; its offset
    // must be the one given.
    GlanceView view = ViewerSide(&utc);
    EXPECT_EQ(view.viewerOffsetSeconds, viewerMinutes * 60L);
    static char expected[kTextSize];
    BuildGlanceText(&gState.list, &utc, &view, GLANCE_TABS, 100, expected, sizeof expected);
    *glance = expected;
    *tip = TipText();
}

// Text lines with each run of blanks and tabs as one blank and no CRs: glance's aligned columns
// and the tip's tab-separated ones then read the same.
std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        bool blank = c == ' ' || c == '\t';
        if (blank && !out.empty() && out.back() == ' ') continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// "UTC+2", "UTC-4", "UTC+5:45": an offset in minutes as glance's first line writes it.
std::string UtcText(int minutes) {
    char text[32];
    int a = minutes < 0 ? -minutes : minutes;
    if (minutes == 0)
        snprintf(text, sizeof text, "UTC");
    else if (a % 60)
        snprintf(text, sizeof text, "UTC%c%d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    else
        snprintf(text, sizeof text, "UTC%c%d", minutes < 0 ? '-' : '+', a / 60);
    return text;
}

// zonaro-cli's glance of the plugin's list, without --here; its output.
std::string GlanceOfList(const PluginCase& plugin, const std::string& options) {
    std::string out;
    EXPECT_EQ(RunCliToPipe("glance \"" + plugin.Path("zonaro.ini") + "\"" + options, &out), 0);
    return out;
}

// Its first line says it reads the computer's zone, at the offset given; the lines after it
// must be the tip's.
void ExpectGlanceIsTip(const std::string& out, int viewerMinutes) {
    std::string seen = "Seen from this computer's zone, " + UtcText(viewerMinutes) + " (--here chooses another)\r\n";
    ASSERT_EQ(out.compare(0, seen.size(), seen), 0) << out;
    EXPECT_EQ(Collapsed(out.substr(seen.size())), Collapsed(TipText() + "\r\n"));
}

// The viewer's side from the computer's own zone at each instant, across its changes of clocks:
// the tooltip's text then equals glance's seen from that zone's offset (Python's zoneinfo),
// for zones on both sides of those changes, and zonaro-cli's glance, given no --here, shows the
// same lines, at each instant and now. Run with TZ set to one of the viewers (Wine takes the
// computer's zone from it), once per viewer; see tests/win/CMakeLists.txt.
TEST(TooltipViewerZone, DISABLED_FollowsTheComputersZoneAcrossItsChanges) {
    const char* viewer = getenv("ZONARO_VIEWER_ZONE");
    const char* const viewers[] = {"Europe/Paris", "America/New_York", "Pacific/Auckland", "Asia/Kathmandu"};
    int v = -1;
    for (int i = 0; i < 4; ++i)
        if (viewer && strcmp(viewer, viewers[i]) == 0) v = i;
    ASSERT_GE(v, 0) << "ZONARO_VIEWER_ZONE names none of the viewers: " << (viewer ? viewer : "(unset)");
    // Minutes east of UTC of Paris, New York, Auckland, Kathmandu around the 2026 changes.
    struct Row { int y, mo, d, h, mi; int offsets[4]; } rows[] = {
        {2026, 3, 8, 6, 59, {60, -300, 780, 345}},   {2026, 3, 8, 7, 0, {60, -240, 780, 345}},
        {2026, 3, 29, 0, 59, {60, -240, 780, 345}},  {2026, 3, 29, 1, 0, {120, -240, 780, 345}},
        {2026, 4, 4, 13, 59, {120, -240, 780, 345}}, {2026, 4, 4, 14, 0, {120, -240, 720, 345}},
        {2026, 9, 26, 13, 59, {120, -240, 720, 345}}, {2026, 9, 26, 14, 0, {120, -240, 780, 345}},
        {2026, 10, 25, 0, 59, {120, -240, 780, 345}}, {2026, 10, 25, 1, 0, {60, -240, 780, 345}},
        {2026, 11, 1, 5, 59, {60, -240, 780, 345}},  {2026, 11, 1, 6, 0, {60, -300, 780, 345}},
    };
    PluginCase plugin;
    plugin.Open();
    ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.autocycle: false", "zonaro.12hour.display: false"})));
    ASSERT_TRUE(plugin.WriteIni("*WorldTime Paris + 1 EU\r\n*WorldTime New_York - 5 US\r\n*WorldTime Auckland + 12 NZ\r\n"
                                "*WorldTime Kathmandu + 5:45 NP\r\n*WorldTime Paris + 1 Europe/Paris\r\n"
                                "*WorldTime New_York - 5 America/New_York\r\n*WorldTime Auckland + 12 Pacific/Auckland\r\n"
                                "*WorldTime Kathmandu + 5:45 Asia/Kathmandu\r\n"));
    ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
    KillTimer(gState.pluginWindow, CLOCK_TIMER);
    for (const Row& r : rows) {
        char when[32];
        snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", r.y, r.mo, r.d, r.h, r.mi);
        SCOPED_TRACE(std::string(when) + " seen from " + viewers[v]);
        std::string text, expected;
        TipAndGlanceAt(r.y, r.mo, r.d, r.h, r.mi, r.offsets[v], &text, &expected);
        EXPECT_EQ(text, expected);
        // zonaro-cli at the same instant, in the same zone, says the same.
        char at[32];
        snprintf(at, sizeof at, " --at %04d-%02d-%02dT%02d:%02dZ", r.y, r.mo, r.d, r.h, r.mi);
        ExpectGlanceIsTip(GlanceOfList(plugin, at), r.offsets[v]);
        // The viewer's own zones, in both forms, show no difference from the viewer.
        for (const char* line : {"Paris", "New_York", "Auckland", "Kathmandu"}) {
            if (strcmp(line, viewers[v] + strlen(viewers[v]) - strlen(line)) != 0) continue;
            size_t at = 0;
            for (int seen = 0; (at = text.find(std::string(line) + "\t", at)) != std::string::npos; ++seen, ++at) {
                size_t end = text.find("\r\n", at);
                std::string own = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
                EXPECT_NE(own.find("\t\t\t"), std::string::npos) << own;  // neither day nor difference
            }
        }
    }
    // Without any option glance reads now, as the tip does: both at one minute.
    for (int attempt = 0; attempt < 3; ++attempt) {
        time_t before = time(NULL);
        struct tm utc = *gmtime(&before);
        RecomputeTimes(gState.list.head, &utc, gState.settings.twelveHourDisplay);
        UpdateGlanceTip(&utc);
        std::string out = GlanceOfList(plugin, "");
        time_t after = time(NULL);
        if (gmtime(&after)->tm_min != utc.tm_min) continue;
        SCOPED_TRACE("now, seen from " + std::string(viewers[v]));
        ExpectGlanceIsTip(out, (int)(ViewerOffsetSeconds() / 60));
        return;
    }
    FAIL() << "the minute kept turning";
}

// The computer's own zone as the system answers for it: under Wine, Wine's own rule, which is
// not the tz database's for a few zones (Lord Howe's half-hour daylight saving taken as a whole
// hour, Dublin's +1 all year), so every difference in the tooltip is off by that much; on
// Windows its own zone data, the true offsets (Python's zoneinfo). Run with TZ (under Wine) or
// the computer's zone (on Windows) set to ZONARO_VIEWER_ZONE; see tests/win/CMakeLists.txt.
TEST(TooltipViewerZoneFromTheSystem, DISABLED_WhereWineMisreadsTheZone) {
    const char* viewer = getenv("ZONARO_VIEWER_ZONE");
    // Minutes east of UTC: what zoneinfo says, what Wine answers.
    struct Row { const char* zone; int y, mo, d, h, mi; int zoneinfo, wine; } rows[] = {
        {"Australia/Lord_Howe", 2026, 1, 15, 12, 0, 660, 690},  // daylight saving: +11, Wine +11:30
        {"Australia/Lord_Howe", 2026, 7, 1, 12, 0, 630, 630},   // standard time: both +10:30
        {"Australia/Lord_Howe", 2026, 10, 10, 12, 0, 660, 690},
        {"Europe/Dublin", 2026, 1, 15, 12, 0, 0, 60},           // winter: GMT, Wine +1
        {"Europe/Dublin", 2026, 7, 1, 12, 0, 60, 60},           // summer: both +1
        {"Europe/Dublin", 2026, 12, 1, 12, 0, 0, 60},
    };
    bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != NULL;
    PluginCase plugin;
    plugin.Open();
    ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.autocycle: false", "zonaro.12hour.display: false"})));
    ASSERT_TRUE(plugin.WriteIni("*WorldTime UTC + 0 JP\r\n*WorldTime Lord_Howe + 10:30 Australia/Lord_Howe\r\n"
                                "*WorldTime Dublin + 0 Europe/Dublin\r\n"));
    ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
    KillTimer(gState.pluginWindow, CLOCK_TIMER);
    int seen = 0;
    for (const Row& r : rows) {
        if (!viewer || strcmp(viewer, r.zone) != 0) continue;
        ++seen;
        char when[32];
        snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", r.y, r.mo, r.d, r.h, r.mi);
        SCOPED_TRACE(std::string(when) + " seen from " + r.zone + (wine ? " under Wine" : " on Windows"));
        std::string text, expected;
        TipAndGlanceAt(r.y, r.mo, r.d, r.h, r.mi, wine ? r.wine : r.zoneinfo, &text, &expected);
        EXPECT_EQ(text, expected);
        // zonaro-cli asks the same system, and agrees with the tooltip.
        char at[32];
        snprintf(at, sizeof at, " --at %04d-%02d-%02dT%02d:%02dZ", r.y, r.mo, r.d, r.h, r.mi);
        ExpectGlanceIsTip(GlanceOfList(plugin, at), wine ? r.wine : r.zoneinfo);
    }
    ASSERT_GE(seen, 3) << "ZONARO_VIEWER_ZONE names none of the zones: " << (viewer ? viewer : "(unset)");
}

// Rows from Python's zoneinfo (tools/tzgen/zoneinfo_changes.py): a viewer zone at an instant,
// its offset and its change within the week then, and the closing line expected.
struct ViewerChangeRow {
    const char* zone;
    long long utc;
    int twelveHour;
    long offset;
    int changes;
    long long changeAt;
    long offsetAfter;
    const char* text;
};
#define VIEWER_CHANGE_ROWS
const ViewerChangeRow kViewerChangeRows[] = {
#include "tz_changes_expected.inc"
};
#undef VIEWER_CHANGE_ROWS

// The computer's own change of clocks closes the tooltip when it comes within the week, and
// every zone's change reads its difference from the computer's side after it, as zoneinfo has
// them; run with TZ set, as the test above.
TEST(TooltipViewerZone, DISABLED_SaysWhenTheComputersClocksChange) {
    const char* viewer = getenv("ZONARO_VIEWER_ZONE");
    ASSERT_NE(viewer, nullptr);
    PluginCase plugin;
    plugin.Open();
    ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.autocycle: false"})));
    ASSERT_TRUE(plugin.WriteIni("*WorldTime Paris + 1 EU\r\n*WorldTime New_York - 5 America/New_York\r\n"
                                "*WorldTime Auckland + 12 NZ\r\n*WorldTime Lord_Howe + 10:30 Australia/Lord_Howe\r\n"));
    ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
    KillTimer(gState.pluginWindow, CLOCK_TIMER);
    int rows = 0;
    for (const ViewerChangeRow& r : kViewerChangeRows) {
        if (strcmp(r.zone, viewer) != 0) continue;
        ++rows;
        SCOPED_TRACE(std::string(viewer) + " at " + std::to_string(r.utc) + (r.twelveHour ? " 12-hour" : ""));
        gState.settings.twelveHourDisplay = r.twelveHour != 0;
        time_t seconds = (time_t)r.utc;
        struct tm utc = *gmtime(&seconds);
        RecomputeTimes(gState.list.head, &utc, gState.settings.twelveHourDisplay);
        UpdateGlanceTip(&utc);
        GlanceView view = {r.offset, gState.settings.workdayStart, gState.settings.workdayEnd, r.twelveHour != 0,
                           r.changes != 0, r.changeAt, r.offsetAfter};
        static char expected[kTextSize];
        BuildGlanceText(&gState.list, &utc, &view, GLANCE_TABS, 100, expected, sizeof expected);
        std::string text = TipText();
        EXPECT_EQ(text, expected);
        size_t last = text.rfind("\r\n");
        std::string closing = last == std::string::npos ? "" : text.substr(last + 2);
        if (*r.text)
            EXPECT_EQ(closing, r.text);
        else
            EXPECT_EQ(text.find("your clocks"), std::string::npos);
    }
    EXPECT_GT(rows, 8) << "no rows for " << viewer;
}

// The demo's picture of changes of clocks coming (scripts/demo.sh): the sample list's tooltip
// half an hour before Europe's change of 2026, a week before Australia's and New Zealand's,
// the computer in London (TZ), in the settings of a fresh install; saved as a PNG to the file
// ZONARO_TIP_PICTURE names.
TEST(TooltipPicture, DISABLED_ChangesOfClocksComing) {
    const char* path = getenv("ZONARO_TIP_PICTURE");
    ASSERT_NE(path, nullptr) << "ZONARO_TIP_PICTURE names no file";
    FILE* sample = fopen(ZONARO_SOURCE_DIR "/docs/sample/zonaro.ini", "rb");
    ASSERT_NE(sample, nullptr);
    std::string list;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, sample)) > 0;) list.append(buffer, n);
    fclose(sample);
    PluginCase plugin;
    plugin.Open();
    ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.autocycle: false", "zonaro.selected: London"})));
    ASSERT_TRUE(plugin.WriteIni(list.c_str()));
    ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
    KillTimer(gState.pluginWindow, CLOCK_TIMER);
    time_t seconds = (time_t)(DaysFromCivil(2026, 3, 29) * 86400 + 30 * 60);
    struct tm utc = *gmtime(&seconds);
    RecomputeTimes(gState.list.head, &utc, gState.settings.twelveHourDisplay);
    UpdateGlanceTip(&utc);
    ASSERT_NE(TipText().find("changes Sun"), std::string::npos) << TipText();
    SizeTip(100, 100);
    TipPicture picture;
    const Canvas& c = picture.canvas;
    std::vector<unsigned char> rgb((size_t)c.width * c.height * 3);
    for (int i = 0; i < c.width * c.height; ++i) {
        rgb[3 * i] = (unsigned char)(c.pixels[i] >> 16);
        rgb[3 * i + 1] = (unsigned char)(c.pixels[i] >> 8);
        rgb[3 * i + 2] = (unsigned char)c.pixels[i];
    }
    ASSERT_TRUE(WritePngFile(path, rgb.data(), c.width, c.height, (size_t)c.width * 3));
}
