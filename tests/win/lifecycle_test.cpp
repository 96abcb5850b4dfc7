// Start-up and shut-down of the plugin against the stand-in host: order, what is left
// running, what is released, and the failure paths.
#include <gtest/gtest.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "plugin/plugin.h"
#include "state/services.h"
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"
#include "window/window.h"

namespace {

// Starts and stops the plugin inside a test host and compares three things with what is expected:
// the host's event log, the plugin's own record in gState, and the real windows, classes, timers
// and files. A typical test builds a PluginCase, opens it, writes the settings and the zone list,
// starts through one of the two exports, checks, and stops. The files must be written before the
// start, because that is when they are read. Hooks and replaced imports let a test watch calls or
// make them fail; their handlers take no context argument, so they share file-level globals that a
// test sets before use. Later tests check that repeated starts and failed starts release what they
// took, and run a copy of the program under other reported system versions.
const char* const kTwoZones = "*WorldTime alpha + 1 EU\r\n*WorldTime beta - 5 US\r\n";

TEST(PluginInfo, AnswersEveryIndex) {
    // Adjacent literals join into one string, so the commands follow each other with nothing but
    // the next "@" between them.
    const char* commands =
        "@Zonaro Synchronize@Zonaro EditWorldTimes@Zonaro ToggleDockedToSlit@Zonaro ToggleTransparency"
        "@Zonaro ToggleSnapWindowToEdge@Zonaro ToggleAlwaysOnTop@Zonaro ToggleAutoCycle"
        "@Zonaro Toggle12HourDisplay@Zonaro ToggleOnlineMode";
    // Indexes 1 to 4 and 7 have texts of their own; 0, 8, negative numbers and both int limits
    // must fall back to the name with the version.
    struct Row { int index; const char* text; } rows[] = {
        {1, "Zonaro"}, {2, "1.1b7"}, {3, "tovik"}, {4, "2004-09-11"}, {7, commands},
        {0, "Zonaro 1.1b7"}, {8, "Zonaro 1.1b7"}, {-1, "Zonaro 1.1b7"}, {INT_MIN, "Zonaro 1.1b7"},
        {INT_MAX, "Zonaro 1.1b7"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_STREQ(pluginInfo(r.index), r.text);
    }
    // The exact texts for 5 and 6 are left open: they need only be non-empty and differ from the
    // fallback, so rewording them does not break this test.
    for (int index : {5, 6}) {
        SCOPED_TRACE(index);
        EXPECT_GT(strlen(pluginInfo(index)), 0u);
        EXPECT_STRNE(pluginInfo(index), "Zonaro 1.1b7");
    }
}

// Watches the plugin's window on this thread: whether it was visible when the slit was
// asked to take it, and when it was shown.
struct StartWatch {
    HHOOK hook = NULL;
    int slitAdds = 0;
    bool visibleAtSlitAdd = false;
    int showIndex = -1;        // host log length when WM_SHOWWINDOW(TRUE) arrived
    int slitAddIndex = -1;     // host log length when SLIT_ADD arrived
};
// A hook procedure receives no user data, so the record has to be a global that WatchProc can
// reach.
StartWatch gWatch;

// A WH_CALLWNDPROC hook runs before the receiving window procedure gets a sent message. What it
// records is therefore the state before the host has acted on SLIT_ADD, and the log length before
// the host can add a line for it.
LRESULT CALLBACK WatchProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* m = (const CWPSTRUCT*)lParam;
        char cls[32] = "";
        if (m->message == SLIT_ADD) {
            gWatch.slitAdds++;
            // The message carries the window to be docked in lParam; m->hwnd is the window that
            // receives the message.
            gWatch.visibleAtSlitAdd = IsWindowVisible((HWND)m->lParam) != FALSE;
            // The log length serves as a clock: of two moments, the one with the smaller length
            // came first, and equal lengths mean nothing was logged in between.
            gWatch.slitAddIndex = (int)HostEvents().size();
        } else if (m->message == WM_SHOWWINDOW && m->wParam && GetClassNameA(m->hwnd, cls, sizeof cls) &&
                   strcmp(cls, "Zonaro") == 0 && gWatch.showIndex < 0) {
            // Only the first showing is kept, since the condition requires showIndex to be still
            // negative. A later hide and show cannot overwrite it.
            gWatch.showIndex = (int)HostEvents().size();
        }
    }
    return CallNextHookEx(gWatch.hook, code, wParam, lParam);
}

// Clears the previous record, then hooks the calling thread only, so it must be called on the
// thread that will start the plugin.
void StartWatching() {
    gWatch = StartWatch();
    gWatch.hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchProc, NULL, GetCurrentThreadId());
}
// Only the handle is cleared. The counts and indexes stay readable for the checks that follow,
// until the next StartWatching.
void StopWatching() {
    if (gWatch.hook) UnhookWindowsHookEx(gWatch.hook);
    gWatch.hook = NULL;
}

// Passing the last window found as the "after" argument makes FindWindowExA continue the walk from
// there; NULL starts it and also ends it.
int ZonaroWindowCount() {
    int count = 0;
    // Other test programs share the desktop; only this process's windows count.
    for (HWND w = FindWindowExA(NULL, NULL, "Zonaro", NULL); w; w = FindWindowExA(NULL, w, "Zonaro", NULL)) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId()) ++count;
    }
    return count;
}

// KillTimer succeeds only if the timer existed, so the question is answered by ending the timer. A
// second call for the same id returns false, and anything that needs the timer running has to be
// checked first.
bool TimerRuns(HWND window, UINT_PTR id) { return KillTimer(window, id) != FALSE; }

// The host's line right after the first one equal to event: for a box, the style it had.
std::string LineAfter(const std::string& event) {
    std::vector<std::string> events = HostEvents();
    // Written as i + 1 < size because size() - 1 would wrap to a huge number on an empty log. The
    // last line is never matched, as nothing follows it.
    for (size_t i = 0; i + 1 < events.size(); ++i)
        if (events[i] == event) return events[i + 1];
    // The fallback names the event, so a failed comparison shows which line was absent or last.
    return "(none after " + event + ")";
}

// Docking needs three things together: the Ex export, a slit from the host and the setting. The
// rows take one away at a time, and the expected order, visibility, styles, position and saved x
// all depend on whether docking took place.
TEST(Start, OrderSlitAndWindowByExportAndDockedSetting) {
    struct Row { StartExport how; bool hostHasSlit; bool docked; bool expectDocked; } rows[] = {
        {THROUGH_BEGIN_PLUGIN, false, false, false},
        {THROUGH_BEGIN_PLUGIN, false, true, false},
        {THROUGH_BEGIN_PLUGIN, true, true, false},      // no slit passed: the setting is not read
        {THROUGH_BEGIN_PLUGIN_EX, true, false, false},
        {THROUGH_BEGIN_PLUGIN_EX, true, true, true},
        {THROUGH_BEGIN_PLUGIN_EX, false, true, false},   // a null slit is no slit
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "ex " << (r.how == THROUGH_BEGIN_PLUGIN_EX) << " slit "
                                        << r.hostHasSlit << " docked " << r.docked);
        PluginCase c(r.hostHasSlit);
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({"zonaro.x: 40", "zonaro.y: 30",
                                      r.docked ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false"})));
        // The hook covers the start alone, so messages sent by the later checks cannot alter the
        // record.
        StartWatching();
        ASSERT_EQ(c.Start(r.how), 0);
        StopWatching();
        HWND w = gState.pluginWindow;
        ASSERT_TRUE(IsWindow(w));

        int subscribe = HostLogIndex("subscribe 10103,10901,0");
        int sticky = HostLogIndex("sticky make");
        // Since the subscription is known to be in the log, the next check also proves that the
        // sticky line is there: a missing line could not have a greater index.
        EXPECT_GE(subscribe, 0);
        EXPECT_GT(sticky, subscribe);
        EXPECT_EQ(gState.settings.dockedToSlit, r.expectDocked);
        EXPECT_EQ(HostLogCount("slit add"), r.expectDocked ? 1 : 0);
        EXPECT_EQ(gWatch.slitAdds, r.expectDocked ? 1 : 0);
        if (r.expectDocked) {
            EXPECT_FALSE(gWatch.visibleAtSlitAdd);
            EXPECT_GT(HostLogIndex("slit add"), sticky);
            // Equality is allowed because both values are log lengths, and showing may come
            // without another line logged since the slit request.
            EXPECT_GE(gWatch.showIndex, gWatch.slitAddIndex);
        }
        EXPECT_GE(gWatch.showIndex, 0);
        EXPECT_TRUE(IsWindowVisible(w));

        // Topmost and layered are masked out because the always-on-top and transparency settings
        // decide them; the rest must be exactly the tool window style, which keeps the window off
        // the taskbar.
        EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE) & ~WS_EX_TOPMOST & ~WS_EX_LAYERED, WS_EX_TOOLWINDOW);
        // Windows sends double-click messages only to windows whose class has this style, and the
        // plugin selects the next zone on a double-click.
        EXPECT_NE(GetClassLongA(w, GCL_STYLE) & CS_DBLCLKS, 0u);
        RECT rect;
        GetWindowRect(w, &rect);
        EXPECT_EQ(rect.right - rect.left, gState.style.windowWidth);
        EXPECT_EQ(rect.bottom - rect.top, gState.style.windowHeight);
        if (!r.expectDocked) {
            EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & ~WS_VISIBLE,
                      (LONG)(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
            // Created at the saved place; the z-order and showing moves that follow keep it.
            EXPECT_EQ(gState.settings.x, 40);
            EXPECT_EQ(gState.settings.y, 30);
            EXPECT_EQ(rect.left, 40);
            EXPECT_EQ(rect.top, 30);
        }
        EXPECT_EQ(gState.slitAvailable, r.how == THROUGH_BEGIN_PLUGIN_EX && r.hostHasSlit);
        // Only a floating window can be dragged by its body.
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 2, rect.top + 2)),
                  r.expectDocked ? HTCLIENT : HTCAPTION);
        gState.settings.x = 41;   // as a drag leaves it
        // Copied before the stop, so that reading the file afterwards does not depend on what the
        // stop leaves in gState.
        std::string rc = gState.rcPath;
        c.Stop();
        EXPECT_EQ(HostLogCount("slit remove"), r.expectDocked ? 1 : 0);
        // The file started with x 40 and memory holds 41. A floating stop writes 41; a docked one
        // must leave the 40, since a docked window's place is not the user's choice.
        EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.x:", -1), r.expectDocked ? 40 : 41);
    }
}

// Each start begins from a blank record: a docked start through beginPluginEx leaves nothing
// that docks the next one through beginPlugin.
TEST(Start, EachStartBeginsFromABlankRecord) {
    // The host offers a slit throughout, so the export is the only difference between the two
    // starts.
    PluginCase c(true);
    c.Open();
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.dockedtoslit: true"})));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN_EX), 0);
    ASSERT_TRUE(gState.settings.dockedToSlit);
    c.Stop();
    // Without this the first run's docking lines would still be in the log and spoil the zero
    // count at the end.
    HostClearLog();
    StartWatching();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    StopWatching();
    EXPECT_FALSE(gState.slitAvailable);
    EXPECT_EQ(gState.slitWindow, nullptr);
    EXPECT_FALSE(gState.settings.dockedToSlit);
    EXPECT_EQ(gWatch.slitAdds, 0);
    EXPECT_TRUE(HostDockedWindows().empty());
    c.Stop();
    // Counted after the stop, so it also shows that the second instance did not ask to leave a
    // slit it never joined.
    EXPECT_EQ(HostLogCount("slit "), 0);
}

// A second start while one runs is refused before it changes anything: the first instance
// keeps every field, keeps working, and then stops cleanly.
TEST(Start, ASecondStartIsRefusedAndLeavesTheRunningOneAsItWas) {
    struct Row { StartExport first; StartExport second; } rows[] = {
        {THROUGH_BEGIN_PLUGIN, THROUGH_BEGIN_PLUGIN},
        {THROUGH_BEGIN_PLUGIN, THROUGH_BEGIN_PLUGIN_EX},
        {THROUGH_BEGIN_PLUGIN_EX, THROUGH_BEGIN_PLUGIN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "first ex " << (r.first == THROUGH_BEGIN_PLUGIN_EX) << " second ex "
                                        << (r.second == THROUGH_BEGIN_PLUGIN_EX));
        PluginCase c(true);
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({"zonaro.selected: beta", "zonaro.x: 70"})));
        ASSERT_TRUE(c.WriteIni(kTwoZones));
        ASSERT_EQ(c.Start(r.first), 0);
        UpdateClock();   // the first tick's work done: a tick while the box is open changes nothing
        // A byte copy of the whole record catches a change to any field, including ones added
        // later. It compares pointers by address only; what they point to is not covered.
        std::vector<char> before((const char*)&gState, (const char*)&gState + sizeof gState);
        HostClearLog();
        // The export is called directly and not through c.Start, with the same module as the
        // running instance.
        int second = r.second == THROUGH_BEGIN_PLUGIN_EX ? beginPluginEx(c.module, HostSlitWindow())
                                                         : beginPlugin(c.module);
        EXPECT_EQ(second, 1);
        EXPECT_TRUE(HostLogHas("errorbox Zonaro 1.1b7|Error registering window class|none"));
        EXPECT_EQ(HostLogCount("errorbox "), 1);
        EXPECT_EQ(HostLogCount("subscribe"), 0);
        std::vector<char> after((const char*)&gState, (const char*)&gState + sizeof gState);
        // Only a minute turning while the box is open may move the clock's last minute.
        memcpy(&after[offsetof(PluginState, lastMinute)], &before[offsetof(PluginState, lastMinute)], sizeof(int));
        EXPECT_TRUE(after == before);
        HWND w = gState.pluginWindow;
        ASSERT_TRUE(IsWindowVisible(w));
        WNDCLASSA wc;
        ASSERT_TRUE(GetClassInfoA(c.module, "Zonaro", &wc));
        // The class must still lead to the plugin's procedure; a refused start that unregistered
        // it on its way out would fail here.
        EXPECT_EQ(wc.lpfnWndProc, PluginWindowProc);
        SendMessageA(w, WM_LBUTTONDBLCLK, 0, 0);   // still answers its input
        // beta was selected and is the last entry, so the next one wraps round to alpha. That name
        // is also what the stop must save.
        EXPECT_STREQ(gState.list.current->name, "alpha");
        std::string rc = gState.rcPath;
        c.Stop();
        EXPECT_FALSE(IsWindow(w));
        EXPECT_FALSE(GetClassInfoA(c.module, "Zonaro", &wc));
        EXPECT_TRUE(HostLogHas("unsubscribe 10103,10901,0"));
        EXPECT_STREQ(ReadString(rc.c_str(), "zonaro.selected:", "?"), "alpha");
        EXPECT_EQ(ZonaroWindowCount(), 0);
    }
}

// The alpha setting reaches the host as its low byte: 300 becomes 300 - 256 = 44, and -1 becomes
// 255. A row with a null event expects no transparency call at all.
TEST(Start, ZOrderAndTransparencyFollowTheSettings) {
    // Wine reports an NT of version 6 or later by default, which supports layered windows.
    struct Row { const char* onTop; const char* transparency; const char* alpha; bool docked; bool topmost; const char* event; } rows[] = {
        {"false", "false", "60", false, false, nullptr},
        {"true", "false", "60", false, true, nullptr},
        {"false", "true", "60", false, false, "transparency 60"},
        {"true", "true", "300", false, true, "transparency 44"},
        {"false", "true", "-1", false, false, "transparency 255"},
        {"false", "true", "60", true, false, "transparency 60"},   // about to be docked: applied too
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.onTop << " " << r.transparency << " " << r.alpha << " docked " << r.docked);
        PluginCase c(r.docked);
        c.Open();
        std::string onTop = std::string("zonaro.alwaysontop: ") + r.onTop;
        std::string transparency = std::string("zonaro.transparency: ") + r.transparency;
        std::string alpha = std::string("zonaro.transparency.alpha: ") + r.alpha;
        std::string docked = std::string("zonaro.dockedtoslit: ") + (r.docked ? "true" : "false");
        ASSERT_TRUE(c.WriteRc(RcText({onTop.c_str(), transparency.c_str(), alpha.c_str(), docked.c_str()})));
        ASSERT_EQ(c.Start(r.docked ? THROUGH_BEGIN_PLUGIN_EX : THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_TRUE(gState.transparencySupported);
        EXPECT_EQ(gState.settings.dockedToSlit, r.docked);
        EXPECT_EQ(HostLogCount("slit add"), r.docked ? 1 : 0);
        // The topmost style is compared only for a floating window; for a docked one the row makes
        // no claim about it.
        if (!r.docked) {
            EXPECT_EQ((GetWindowLongA(gState.pluginWindow, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, r.topmost);
        }
        EXPECT_EQ(HostLogCount("transparency "), r.event ? 1 : 0);
        if (r.event) {
            EXPECT_TRUE(HostLogHas(r.event));
            // Applied once subscribed and before the window is made sticky.
            EXPECT_GT(HostLogIndex("transparency "), HostLogIndex("subscribe 10103,10901,0"));
            EXPECT_LT(HostLogIndex("transparency "), HostLogIndex("sticky make"));
        }
    }
}

// Every SetTimer of a start, as "id interval".
std::vector<std::string> gTimersSet;
// Holds the real function's address while the import is replaced. It is filled from
// ReplaceImport's result before the plugin starts, because LoggingSetTimer calls through it.
void* gRealSetTimerForLog;
UINT_PTR WINAPI LoggingSetTimer(HWND w, UINT_PTR id, UINT ms, TIMERPROC proc) {
    // A plain clock timer gives "1 250". A callback would add a suffix and fail the comparison, so
    // the timers must arrive as WM_TIMER messages.
    gTimersSet.push_back(std::to_string(id) + " " + std::to_string(ms) + (proc ? " with callback" : ""));
    return ((UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC))gRealSetTimerForLog)(w, id, ms, proc);
}

TEST(Start, TimersRunAtTheirIntervals) {
    struct Row { bool autoCycle; std::vector<std::string> timers; } rows[] = {
        {false, {"1 250"}},
        {true, {"1 250", "2 5000"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.autoCycle);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({r.autoCycle ? "zonaro.autocycle: true" : "zonaro.autocycle: false"})));
        gTimersSet.clear();
        gRealSetTimerForLog = ReplaceImport("user32.dll", "SetTimer", (void*)LoggingSetTimer);
        ASSERT_NE(gRealSetTimerForLog, nullptr);
        int result = c.Start(THROUGH_BEGIN_PLUGIN);
        // The real import goes back before the result is checked, so a failed check cannot leave
        // the logging version in place for later tests.
        ReplaceImport("user32.dll", "SetTimer", gRealSetTimerForLog);
        EXPECT_EQ(result, 0);
        // Comparing whole lists fixes the order and rules out extra timers: the clock at 250 ms
        // first, then, with auto-cycle, the cycle timer at 5000 ms.
        EXPECT_EQ(gTimersSet, r.timers);
    }
}

// Repaint asks for the plugin window only: with no window, InvalidateRect(NULL) would ask
// every window on the desktop to repaint.
std::vector<std::string> gInvalidated;
HWND gOwnWindow;
// Records the call as target, area and erase flag, such as "own whole keep", and reports success
// without passing it on. Even a wrong call with a null window therefore never reaches the desktop.
BOOL WINAPI LoggingInvalidateRect(HWND w, const RECT* rect, BOOL erase) {
    gInvalidated.push_back(std::string(w == gOwnWindow ? "own" : w ? "other" : "null") +
                           (rect ? " rect" : " whole") + (erase ? " erase" : " keep"));
    return TRUE;
}

TEST(Repaint, AsksForThePluginWindowAloneAndNothingWithoutOne) {
    HWND own = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(own, nullptr);
    struct Row { HWND window; std::vector<std::string> calls; } rows[] = {
        {NULL, {}},
        {own, {"own whole keep"}},
    };
    // This test runs without a started plugin and puts its own window into the record, so the old
    // value is restored before that window is destroyed.
    HWND saved = gState.pluginWindow;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.window ? "window" : "no window");
        gInvalidated.clear();
        gOwnWindow = own;
        gState.pluginWindow = r.window;
        void* real = ReplaceImport("user32.dll", "InvalidateRect", (void*)LoggingInvalidateRect);
        ASSERT_NE(real, nullptr);
        Repaint();
        ReplaceImport("user32.dll", "InvalidateRect", real);
        EXPECT_EQ(gInvalidated, r.calls);
    }
    gState.pluginWindow = saved;
    DestroyWindow(own);
}

// The two timers are asked about last, because TimerRuns ends the timer it finds.
TEST(Start, ClockTimerAlwaysAndCycleTimerOnlyWithAutoCycle) {
    for (bool autoCycle : {false, true}) {
        SCOPED_TRACE(autoCycle);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({autoCycle ? "zonaro.autocycle: true" : "zonaro.autocycle: false"})));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_TRUE(gState.forceRefresh);   // the first tick computes every time text
        EXPECT_TRUE(TimerRuns(gState.pluginWindow, CLOCK_TIMER));
        EXPECT_EQ(TimerRuns(gState.pluginWindow, CYCLE_TIMER), autoCycle);
        EXPECT_EQ(HostLogCount("errorbox "), 0);
    }
}

// SetTimer refused for one id: the real failure path, reached by fault injection.
UINT_PTR gRefusedTimer;
void* gRealSetTimer;
// Returning 0 is how SetTimer reports failure. Other ids go to the real function, so a single
// timer fails while the rest of the start runs as usual.
UINT_PTR WINAPI RefusingSetTimer(HWND w, UINT_PTR id, UINT ms, TIMERPROC proc) {
    if (id == gRefusedTimer) return 0;
    return ((UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC))gRealSetTimer)(w, id, ms, proc);
}

TEST(Start, TimerFailuresShowTheirBoxAndStillStart) {
    // With the clock timer refused, the cycle timer is expected to be absent too, although
    // auto-cycle is on. With the cycle timer refused, the clock timer is already running and
    // stays.
    struct Row { UINT_PTR refused; const char* box; bool clockRuns; bool cycleRuns; } rows[] = {
        {CLOCK_TIMER, "errorbox Zonaro 1.1b7|Error creating update timer|none", false, false},
        {CYCLE_TIMER, "errorbox Zonaro 1.1b7|Error creating cycle timer|none", true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({"zonaro.autocycle: true"})));
        gRefusedTimer = r.refused;
        gRealSetTimer = ReplaceImport("user32.dll", "SetTimer", (void*)RefusingSetTimer);
        ASSERT_NE(gRealSetTimer, nullptr);
        int result = c.Start(THROUGH_BEGIN_PLUGIN);
        ReplaceImport("user32.dll", "SetTimer", gRealSetTimer);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(HostLogHas(r.box));
        EXPECT_EQ(LineAfter(r.box), "boxstyle topmost error");
        EXPECT_EQ(HostLogCount("errorbox "), 1);
        // The refused timer must not switch the user's setting off, or the stop could save that
        // change.
        EXPECT_TRUE(gState.settings.autoCycle);
        EXPECT_TRUE(IsWindowVisible(gState.pluginWindow));
        // The box stays open as while a person reads it: a running clock ticks meanwhile.
        EXPECT_EQ(!gState.forceRefresh, r.clockRuns);
        ASSERT_NE(gState.list.current, nullptr);
        EXPECT_EQ(gState.list.current->timeText[0] != '\0', r.clockRuns);
        EXPECT_EQ(TimerRuns(gState.pluginWindow, CLOCK_TIMER), r.clockRuns);
        EXPECT_EQ(TimerRuns(gState.pluginWindow, CYCLE_TIMER), r.cycleRuns);
    }
}

TEST(Stop, WritesPositionWhenFloatingAndTheCurrentName) {
    struct Row { bool docked; const char* list; const char* movedTo; int x, y; const char* selected; } rows[] = {
        {false, kTwoZones, "beta", 123, 45, "beta"},
        {true, kTwoZones, "beta", 100, 50, "beta"},       // docked: the stored position stays
        {false, "! nothing\r\n", nullptr, 123, 45, "kept"},  // no entry: the stored name stays
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "docked " << r.docked << " selected " << r.selected);
        PluginCase c(true);
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({"zonaro.x: 100", "zonaro.y: 50", "zonaro.selected: kept",
                                      r.docked ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false"})));
        ASSERT_TRUE(c.WriteIni(r.list));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN_EX), 0);
        HWND w = gState.pluginWindow;
        gState.settings.x = 123;   // as a drag of the window leaves them
        gState.settings.y = 45;
        if (r.movedTo) ChooseZone(FindEntry(&gState.list, r.movedTo));   // as the wheel chooses
        std::string rc = gState.rcPath;
        c.Stop();
        EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.x:", -1), r.x);
        EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.y:", -1), r.y);
        EXPECT_STREQ(ReadString(rc.c_str(), "zonaro.selected:", "?"), r.selected);
        EXPECT_TRUE(HostLogHas("unsubscribe 10103,10901,0"));
        EXPECT_EQ(HostLogCount("unsubscribe "), 1);
        EXPECT_GT(HostLogIndex("sticky remove"), HostLogIndex("unsubscribe 10103,10901,0"));
        EXPECT_FALSE(IsWindow(w));
        WNDCLASSA wc;
        EXPECT_FALSE(GetClassInfoA(c.module, "Zonaro", &wc));
        EXPECT_EQ(gState.list.head, nullptr);
        EXPECT_EQ(gState.list.tail, nullptr);
        EXPECT_EQ(gState.list.current, nullptr);
        EXPECT_EQ(gState.pluginWindow, nullptr);
    }
}


// Checks the counter itself, since the leak tests prove nothing if it overlooks a kind of
// resource. One of each kind is created, seen in the counts, released, and the counts must return
// to the base.
TEST(ResourceCounter, SeesWhatIsCreatedAndNotReleased) {
    StartResourceCounting();
    ResourceCounts base = CurrentResourceCounts();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(NULL);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HMENU menu = CreatePopupMenu();
    SetTimer(window, 7, 1000, NULL);
    char path[MAX_PATH], folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // With 0 as the number, GetTempFileNameA picks a free name and creates the empty file, which
    // is why the next call opens with CREATE_ALWAYS.
    GetTempFileNameA(folder, "zrc", 0, path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    void* volatile block = malloc(1000);   // volatile: the compiler may not drop the pair
    ResourceCounts held = CurrentResourceCounts();
    // Two GDI objects: the brush and the memory device context.
    EXPECT_EQ(held.gdiObjects, base.gdiObjects + 2);
    EXPECT_EQ(held.windows, base.windows + 1);
    EXPECT_EQ(held.menus, base.menus + 1);
    EXPECT_EQ(held.timers, base.timers + 1);
    EXPECT_EQ(held.files, base.files + 1);
    // Heap counts are lower bounds, because the calls above may allocate memory of their own
    // besides this block.
    EXPECT_GE(held.heapBlocks, base.heapBlocks + 1);
    EXPECT_GE(held.heapBytes, base.heapBytes + 1000);
    free(block);
    // The file was opened without sharing, so it has to be closed before DeleteFileA can remove
    // it.
    CloseHandle(file);
    DeleteFileA(path);
    DestroyMenu(menu);
    DestroyWindow(window);   // takes its timer with it
    DeleteDC(dc);
    DeleteObject(brush);
    ResourceCounts released = CurrentResourceCounts();
    StopResourceCounting();
    ExpectSameCounts(base, released);
}

// The settings turn on what a start can acquire: the second timer, transparency and, through the
// Ex export, the slit. A leak of a single block per cycle would show as 99 more at the end.
TEST(Stop, HundredCyclesLeaveNothingBehind) {
    for (StartExport how : {THROUGH_BEGIN_PLUGIN, THROUGH_BEGIN_PLUGIN_EX}) {
        SCOPED_TRACE(how == THROUGH_BEGIN_PLUGIN_EX ? "beginPluginEx" : "beginPlugin");
        PluginCase c(true);
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({"zonaro.autocycle: true", "zonaro.transparency: true",
                                      "zonaro.dockedtoslit: true", "zonaro.selected: beta"})));
        ASSERT_TRUE(c.WriteIni(kTwoZones));
        StartResourceCounting();
        ResourceCounts afterFirst;
        for (int cycle = 0; cycle < 100; ++cycle) {
            ASSERT_EQ(c.Start(how), 0) << cycle;
            // A menu left open by the last right-click belongs to the plugin until it stops.
            SendMessageA(gState.pluginWindow, WM_RBUTTONUP, 0, 0);
            HostPump(1);
            // Makes sure a menu really is open; otherwise the zero after the stop would prove
            // nothing.
            ASSERT_GT(HostLiveMenus(), 0) << cycle;
            c.Stop();
            ASSERT_EQ(HostLiveMenus(), 0) << cycle;
            // The log lives on the same heap, so letting it grow over the cycles would look like a
            // leak.
            HostClearLog();
            // The base is taken after one full cycle, so that memory set up once and kept is not
            // counted as left behind.
            if (cycle == 0) afterFirst = CurrentResourceCounts();
        }
        ResourceCounts afterLast = CurrentResourceCounts();
        StopResourceCounting();
        ExpectSameCounts(afterFirst, afterLast);
        EXPECT_EQ(ZonaroWindowCount(), 0);
        WNDCLASSA wc;
        EXPECT_FALSE(GetClassInfoA(c.module, "Zonaro", &wc));
        EXPECT_STREQ(ReadString(gState.rcPath, "zonaro.selected:", "?"), "beta");
    }
}

// Its address is what matters: it tells this test's class from one registered by the plugin.
LRESULT CALLBACK OtherProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

HHOOK gRefuseHook;

// Each cause stops the start at a different point: before any window class is registered, or after
// the class and the list exist and must be taken back.
TEST(StartFailure, ShowsItsBoxReturnsOneAndLeavesNothing) {
    enum Cause { CLASS_TAKEN, WINDOW_REFUSED };
    struct Row { Cause cause; const char* box; } rows[] = {
        {CLASS_TAKEN, "errorbox Zonaro 1.1b7|Error registering window class|none"},
        {WINDOW_REFUSED, "errorbox Zonaro 1.1b7|Error creating window|none"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteIni(kTwoZones));
        WNDCLASSA other = {};
        other.lpfnWndProc = OtherProc;
        other.hInstance = c.module;
        other.lpszClassName = "Zonaro";
        // A class name can be registered only once per module, so holding it first makes the
        // plugin's own registration fail.
        if (r.cause == CLASS_TAKEN) { ASSERT_NE(RegisterClassA(&other), 0); }
        if (r.cause == WINDOW_REFUSED)
            gRefuseHook = RefusePluginWindows();

        // The first failed start warms up whatever the host keeps; the second must match it.
        StartResourceCounting();
        ResourceCounts before;
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            EXPECT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 1);
            EXPECT_TRUE(HostLogHas(r.box));
            EXPECT_EQ(LineAfter(r.box), "boxstyle topmost error");
            EXPECT_EQ(HostLogCount("errorbox "), 1);
            EXPECT_EQ(HostLogCount("subscribe"), 0);
            EXPECT_EQ(gState.pluginWindow, nullptr);
            EXPECT_EQ(gState.list.head, nullptr);
            EXPECT_EQ(gState.list.tail, nullptr);
            EXPECT_EQ(gState.list.current, nullptr);
            // Needed for the second attempt's count of one box, and keeps the first attempt's
            // lines out of the heap comparison.
            HostClearLog();
            if (attempt == 0) before = CurrentResourceCounts();
        }
        ExpectSameCounts(before, CurrentResourceCounts());
        StopResourceCounting();
        EXPECT_EQ(ZonaroWindowCount(), 0);

        WNDCLASSA wc;
        if (r.cause == CLASS_TAKEN) {
            // The plugin did not take the class away from its owner.
            ASSERT_TRUE(GetClassInfoA(c.module, "Zonaro", &wc));
            EXPECT_EQ(wc.lpfnWndProc, OtherProc);
            // Frees the name again; otherwise the next row would fail at the class and never reach
            // the refused window.
            UnregisterClassA("Zonaro", c.module);
        } else {
            UnhookWindowsHookEx(gRefuseHook);
            EXPECT_FALSE(GetClassInfoA(c.module, "Zonaro", &wc));
            // The list was loaded before the window was refused: the files stay on disk.
            EXPECT_TRUE(c.FileExists("zonaro.rc"));
        }
    }
}

// Systems of other versions: a copy of this program runs under another name, for which
// Wine is told to report that version (it reads the setting when the program starts).
TEST(Start, DISABLED_ReportTransparencyForThisSystem) {
    // Disabled so that ordinary runs skip it; RunCopyAs starts it by name in a copy and reads the
    // printed line. The "@@ " prefix lets that line be found among the test framework's own
    // output.
    PluginCase c;
    c.Open();
    // 300 is applied as 44, which is the event looked for below.
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.transparency: true", "zonaro.transparency.alpha: 300"})));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    OSVERSIONINFOA v = {};
    // GetVersionExA fails unless the structure's size is filled in first.
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    printf("@@ platform %lu major %lu supported %d applied %d\n", v.dwPlatformId, v.dwMajorVersion,
           gState.transparencySupported ? 1 : 0, HostLogHas("transparency 44") ? 1 : 0);
}

// Copies this executable to the temporary folder, sets the version in the registry under the
// copy's name, runs the reporting test there with its output sent to a file, and returns the
// reported line. Failures come back as text too, so the caller's single comparison shows them.
std::string RunCopyAs(const char* version) {
    char self[MAX_PATH], temp[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof self);
    GetTempPathA(sizeof temp, temp);
    // The process id keeps two runs at the same time from sharing a file or a registry key.
    std::string name = std::string("zonaro_on_") + version + "_" + std::to_string(GetCurrentProcessId()) + ".exe";
    std::string copy = std::string(temp) + name;
    std::string out = copy + ".txt";
    if (!CopyFileA(self, copy.c_str(), FALSE)) return "copy failed";
    HKEY key;
    std::string keyPath = "Software\\Wine\\AppDefaults\\" + name;
    RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    // The length of a REG_SZ value includes the terminating zero, hence the + 1.
    RegSetValueExA(key, "Version", 0, REG_SZ, (const BYTE*)version, (DWORD)strlen(version) + 1);
    RegCloseKey(key);
    MarkUnmanagedUnderWine(name.c_str());

    // TRUE makes the output handle inheritable; the child can write to it only because
    // CreateProcessA is also told to inherit handles.
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE output = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = output;
    si.hStdError = output;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" + copy + "\" --gtest_also_run_disabled_tests "
                          "--gtest_filter=Start.DISABLED_ReportTransparencyForThisSystem";
    // CreateProcessA takes a writable, zero-terminated command line, so the string is copied into
    // a buffer of its own.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    // Stays as the result if the process cannot be created; an empty report means it was, and the
    // output is to be searched.
    std::string report = "start failed";
    if (CreateProcessA(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, 60000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        report.clear();
    }
    // Closed before reading, since a reader that does not share write access would be refused
    // while this handle is open.
    CloseHandle(output);
    std::string text;
    HostReadFile(out, &text);
    size_t at = text.find("@@ ");
    // The report runs from just after the three characters "@@ " to the end of the line, hence the
    // - at - 3 in the length. Without a marker the whole output is returned.
    if (report.empty()) report = at == std::string::npos ? "no report: " + text : text.substr(at + 3, text.find_first_of("\r\n", at) - at - 3);
    // The suffix makes the comparison fail even if the line itself was right, so a failure in the
    // child is not lost.
    if (!text.empty() && text.find("[  PASSED  ] 1 test") == std::string::npos) report += " (child failed)";
    // RegDeleteKeyA does not remove a key that still has subkeys, so the subkey goes first.
    RegDeleteKeyA(HKEY_CURRENT_USER, (keyPath + "\\X11 Driver").c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, keyPath.c_str());
    DeleteFileA(copy.c_str());
    DeleteFileA(out.c_str());
    return report;
}

// The setting is on in each run, so the nt40 row shows that an unsupported system leaves it
// unapplied rather than merely switched off.
TEST(Start, TransparencySupportedOnEveryNtFromVersionFive) {
    struct Row { const char* version; const char* report; } rows[] = {
        {"nt40", "platform 2 major 4 supported 0 applied 0"},
        {"winxp", "platform 2 major 5 supported 1 applied 1"},
        {"win7", "platform 2 major 6 supported 1 applied 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        EXPECT_EQ(RunCopyAs(r.version), r.report);
    }
}

}  // namespace
