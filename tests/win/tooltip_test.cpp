// The all-zones tooltip through the real control: its text, its times updated on the clock's
// recompute and its marker on every selection, "[empty]", hovering floating and docked, no leak
// over many hovers, its end at stop.
#include "clock/glance_text.h"
#include "clock/zone_time.h"
#include "plugin/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"
#include "window/tooltip.h"
#include "window/window.h"

#include <commctrl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <time.h>
#include <vector>

namespace {

const char* const kZones =
    "*WorldTime Kiritimati + 14 KI\r\n"
    "*WorldTime London + 0 EU\r\n"
    "*WorldTime Pago_Pago - 11 AS\r\n"
    "*WorldTime Kolkata + 5:30 IN\r\n";

// What the control holds, read in its wide form: the narrow read stops at 80 bytes.
std::string TipText() {
    HWND tip = GlanceTipWindow();
    WCHAR wide[GLANCE_TEXT_SIZE] = L"";
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = gState.pluginWindow;
    tool.uId = (UINT_PTR)gState.pluginWindow;
    tool.lpszText = wide;
    SendMessageW(tip, TTM_GETTEXTW, GLANCE_TEXT_SIZE, (LPARAM)&tool);
    char narrow[GLANCE_TEXT_SIZE * 2] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, NULL);
    return narrow;
}

// The user's offset from UTC as the system's zone information gives it.
long ViewerOffsetSeconds() {
    TIME_ZONE_INFORMATION zone;
    DWORD which = GetTimeZoneInformation(&zone);
    long bias = zone.Bias + (which == TIME_ZONE_ID_DAYLIGHT   ? zone.DaylightBias
                             : which == TIME_ZONE_ID_STANDARD ? zone.StandardBias
                                                              : 0);
    return -bias * 60L;
}

// The lines the tooltip must show at utc: glance's own text of the chain, seen from the
// computer's zone, with the working hours read from the settings.
std::string ExpectedText(const struct tm* utc) {
    GlanceView view = {ViewerOffsetSeconds(), gState.settings.workdayStart, gState.settings.workdayEnd};
    static char text[GLANCE_TEXT_SIZE];
    BuildGlanceText(&gState.list, utc, &view, GLANCE_ALIGNED, 100, text, sizeof text);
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
        EXPECT_EQ(text.find("  Kiritimati  ") != std::string::npos, r.selected != std::string("Kiritimati"));
        EXPECT_EQ(text.find("  Pago_Pago  ") != std::string::npos, r.selected != std::string("Pago_Pago"));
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
        ASSERT_NE(TipText().find("> London  "), std::string::npos) << TipText();
        row.choose();
        ASSERT_STREQ(gState.list.current->name, row.selected);
        std::string text = TipText();
        EXPECT_NE(text.find(std::string("> ") + row.selected + "  "), std::string::npos) << text;
        EXPECT_EQ(text.find("> London"), std::string::npos) << text;
        EXPECT_EQ(text, ExpectedText(&utc));
    }
}

TEST_F(TooltipTest, SaysEmptyWhileTheListIsEmpty) {
    struct Row { const char* zones; bool raiseListEmpty; const char* expected; } rows[] = {
        {"", false, "[empty]"},                   // started without entries
        {"! no zone\r\n", false, "[empty]"},
        {kZones, true, "[empty]"},                // while a reload rebuilds the chain
        {kZones, false, "> Kiritimati  "},      // the first zone current, as loaded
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

TEST_F(TooltipTest, LongListsStopWhereTheScreenOrTheTextEnds) {
    // Short lines (one-letter names at UTC) meet the screen's height first, long ones the text's size.
    struct Row { int zones; int nameLength; int offsets; } rows[] = {{200, 1, 1}, {200, 40, 24}, {12, 4, 24}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.zones) + " zones, names of " + std::to_string(r.nameLength));
        std::string list;
        for (int i = 0; i < r.zones; ++i)
            list += "*WorldTime " + std::string(r.nameLength, 'z') + " + " + std::to_string(i % r.offsets) + " JP\r\n";
        Start({"zonaro.autocycle: false"}, list.c_str());
        gState.forceRefresh = true;
        struct tm utc;
        Tick(0, &utc);
        std::string text = TipText();
        int lines = 1, more = 0;
        for (char c : text) lines += c == '\n';
        size_t last = text.rfind("\r\n... and ");
        if (last != std::string::npos) sscanf(text.c_str() + last, "\r\n... and %d more", &more);
        EXPECT_EQ(lines - (more ? 1 : 0) + more, r.zones) << text;
        EXPECT_LT(text.size(), (size_t)GLANCE_TEXT_SIZE);

        HWND tip = GlanceTipWindow();
        HDC dc = GetDC(tip);
        HGDIOBJ previous = SelectObject(dc, (HFONT)SendMessageA(tip, WM_GETFONT, 0, 0));
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(tip, dc);
        ASSERT_GT(metrics.tmHeight, 0);
        EXPECT_LE(lines * (metrics.tmHeight + metrics.tmExternalLeading), GetSystemMetrics(SM_CYSCREEN))
            << lines << " lines of " << metrics.tmHeight;
        EXPECT_EQ(more > 0, r.zones > 12) << text;
        plugin.Close();
    }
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
    SetCursorPos(centre.x, centre.y);  // the tooltip checks the real cursor before it shows
    HostPump(20);
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    int shown = 0;
    // The mouse leaves for another window.
    MSG away = {};
    away.hwnd = HostWindow();
    away.message = WM_MOUSEMOVE;
    for (int hover = 0; hover < 1000; ++hover) {
        if (hover % 100 == 0) {
            gState.forceRefresh = true;  // the text rebuilt, its line limit measured anew
            SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);
        }
        // The mouse enters the floating window (non-client form) and rests there; once more
        // when another program's window passed over the spot meanwhile.
        for (int attempt = 0; attempt < 3 && !IsWindowVisible(tip); ++attempt) {
            SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&away);
            SendMessageA(window, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(centre.x, centre.y));
            for (int wait = 0; wait < 500 && !IsWindowVisible(tip); ++wait) HostPump(1);
        }
        if (IsWindowVisible(tip)) ++shown;
        SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&away);
        SendMessageA(tip, TTM_POP, 0, 0);
    }
    HostPump(20);
    ResourceCounts after = CurrentResourceCounts();
    StopResourceCounting();
    SetCursorPos(1, 1);
    EXPECT_EQ(shown, 1000);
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
