// "@Zonaro" commands and the host's show and hide requests, sent as broadcasts to the real window.
#include "clock/clock.h"
#include "clock/tz_zone.h"
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"
#include "window/broadcast_text.h"

#include <gtest/gtest.h>
#include <ctype.h>
#include <string.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// London heads this list, and cases that never pick a zone count on it being the current one: the
// overlong-text case ends by expecting "London". Reordering the lines changes what those cases
// have to expect.
const char* const kZones =
    "*WorldTime London + 0 EU\r\n"
    "*WorldTime Berlin + 1 EU\r\n"
    "*WorldTime Tokyo + 9 JP\r\n";

// Every case keeps its downloads on a loopback port that nothing listens on.
const char* const kLoopbackUrl = "zonaro.online.url: http://127.0.0.1:9/online.ini";

// An empty list has no current entry, so a fixed word takes its place. The row whose list holds no
// zones then compares "(none)" before the command with "(none)" after it.
std::string CurrentName() {
    return gState.list.current ? gState.list.current->name : "(none)";
}

// Joins the settings into one string, so a single comparison catches a change in any of those
// listed and the failure message prints both sides. Flags turn into 0 or 1 in the vector. A
// setting that is not listed here is not compared, neither by the command table nor by the
// snapshots.
std::string SettingsText(const Settings& s) {
    return testing::PrintToString(std::vector<int>{s.x, s.y, s.alwaysOnTop, s.snapWindow, s.transparency,
                                                   s.transparencyAlpha, s.dockedToSlit, s.twelveHourDisplay,
                                                   s.autoCycle, s.online}) +
           s.onlineUrl;
}

// The search goes on behind the text just put in, so a replacement that itself contains the
// searched text is not replaced again. The searched text must not be empty: it would be found at
// each new position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Asks by stopping: KillTimer succeeds only for a timer that exists, and after a yes that timer is
// gone. Call it once a case needs the timer no longer; a second call for the same timer answers
// no.
bool TimerRuns(HWND window, UINT_PTR id) { return KillTimer(window, id) != FALSE; }

bool Topmost(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// A plugin started floating (beginPlugin) or docked (beginPluginEx with a slit and the docked
// setting), with the zones and settings of one case.
struct Started {
    PluginCase plugin;
    HWND window = NULL;

    // Writes the settings and list files first and starts the plugin on them afterwards. The
    // ASSERT macros leave only this function, not the test that called it, which is why callers
    // look at HasFatalFailure right after and return; otherwise they would go on with a window
    // that may still be NULL.
    void Start(bool docked, std::vector<const char*> rc, const char* zones = kZones,
               const char* extraFile = nullptr) {
        plugin.options.withSlit = docked;
        plugin.Open();
        rc.push_back(kLoopbackUrl);
        rc.push_back(docked ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false");
        std::string text;
        for (const char* line : rc) text += std::string(line) + "\r\n";
        ASSERT_TRUE(plugin.WriteRc(text));
        ASSERT_TRUE(plugin.WriteIni(zones));
        if (extraFile) {
            // The extra file holds the standard zones even when the case's own list is a different
            // text.
            ASSERT_TRUE(plugin.WriteFile(extraFile, kZones));
        }
        ASSERT_EQ(plugin.Start(docked ? THROUGH_BEGIN_PLUGIN_EX : THROUGH_BEGIN_PLUGIN), 0);
        window = gState.pluginWindow;
        // Makes sure the mode asked for is the mode in force, so a row marked docked cannot pass
        // while the plugin is in fact floating.
        ASSERT_EQ(gState.settings.dockedToSlit, docked);
        // Lets what start-up left in the queue run and then empties the log, so that the events a
        // case reads later come from its own broadcast.
        HostPump(20);
        HostClearLog();
    }
    std::string Rc() const { return plugin.ReadFile("zonaro.rc"); }
    // SendMessage returns only after the window procedure has dealt with the text, so a case can
    // check settings, files and events on the next line without pumping messages. The text has to
    // stay valid only for the duration of the call.
    void Broadcast(const char* text) const { SendMessageA(window, HOST_BROADCAST, 0, (LPARAM)text); }
};

// Each row starts a plugin of its own, sends one text and checks memory, settings file, host
// events and window together. Rows that expect nothing matter as much as the others: they hold
// down texts that must be ignored, such as an unknown command, a missing "@", or a window command
// sent while docked.
TEST(Commands, EachCommandChangesWritesAndAnnouncesAsItShould) {
    // Short values for the docked column of the table: F is floating, D is docked.
    const bool F = false, D = true;
    struct Row {
        const char* text;
        bool docked;
        std::vector<const char*> rc;
        const char* zones;
        const char* extraFile;         // written beside the list, holding the zones
        // A pointer to member lets a row name the setting it expects to change, so one loop can
        // serve all the toggles.
        bool Settings::*flag;          // the one setting that changes, or none
        bool flagAfter;
        const char* currentAfter;      // null: the current zone stays
        const char* written;           // the line the settings file gains; null: file unchanged
        // "%F" is filled in with the case's folder before the comparison. The transparency rows
        // show what becomes of an alpha beyond a byte: a setting of 300 reaches the host as 300 -
        // 256 = 44, while 200 arrives unchanged, and switching transparency off sends 255.
        const char* event;             // the effect the host sees, before the status text
        const char* status;            // the status text sent, or none
    } rows[] = {
        {"@Zonaro togglealwaysontop", F, {"zonaro.alwaysontop: false"}, kZones, nullptr, &Settings::alwaysOnTop,
         true, nullptr, "zonaro.alwaysontop: true", nullptr, "Zonaro -> Always on top enabled!"},
        {"@ZONARO TOGGLEALWAYSONTOP and some words after it", F, {"zonaro.alwaysontop: true"}, kZones, nullptr,
         &Settings::alwaysOnTop, false, nullptr, "zonaro.alwaysontop: false", nullptr,
         "Zonaro -> Always on top disabled!"},
        {"@Zonaro", F, {}, kZones, nullptr, nullptr, false, nullptr, nullptr, nullptr, nullptr},
        {"@Zonaro NoSuchCommand ToggleAutoCycle", F, {}, kZones, nullptr, nullptr, false, nullptr, nullptr,
         nullptr, nullptr},
        {"Zonaro ToggleAutoCycle", F, {}, kZones, nullptr, nullptr, false, nullptr, nullptr, nullptr, nullptr},
        {"@QNHidePlugins please", F, {}, kZones, nullptr, nullptr, false, nullptr, nullptr, nullptr, nullptr},
        {"hello@zonaro toggle12hourdisplay", F, {"zonaro.12hour.display: true"}, kZones, nullptr,
         &Settings::twelveHourDisplay, false, nullptr, "zonaro.12hour.display: false", nullptr,
         "Zonaro -> 12 hour display disabled!"},
        {"@Zonaro Toggle12HourDisplay", D, {"zonaro.12hour.display: false"}, kZones, nullptr,
         &Settings::twelveHourDisplay, true, nullptr, "zonaro.12hour.display: true", nullptr,
         "Zonaro -> 12 hour display enabled!"},
        {"@Zonaro ChangeTo", F, {}, kZones, nullptr, nullptr, false, nullptr, nullptr, nullptr,
         "Zonaro -> Could not find \"\"!"},
        {"@Zonaro changeto tOKYO", F, {}, kZones, nullptr, nullptr, false, "Tokyo", "zonaro.selected: Tokyo",
         nullptr, "Zonaro -> Tokyo selected!"},
        {"@Zonaro ChangeTo Far Away  Place ", F, {}, kZones, nullptr, nullptr, false, nullptr, nullptr, nullptr,
         "Zonaro -> Could not find \"Far Away  Place \"!"},
        {"@Zonaro ChangeTo London", F, {}, "! no zones\r\n", nullptr, nullptr, false, nullptr, nullptr, nullptr,
         nullptr},
        {"@Zonaro ChangeTo Berlin", D, {}, kZones, nullptr, nullptr, false, "Berlin", "zonaro.selected: Berlin",
         nullptr, "Zonaro -> Berlin selected!"},
        {"@Zonaro ToggleAlwaysOnTop", D, {"zonaro.alwaysontop: false"}, kZones, nullptr, nullptr, false, nullptr,
         nullptr, nullptr, nullptr},
        {"@Zonaro ToggleSnapWindowToEdge", D, {"zonaro.snapwindow: true"}, kZones, nullptr, nullptr, false,
         nullptr, nullptr, nullptr, nullptr},
        {"@Zonaro ToggleTransparency", D, {"zonaro.transparency: false"}, kZones, nullptr, nullptr, false, nullptr,
         nullptr, nullptr, nullptr},
        {"@Zonaro ToggleAutoCycle", D, {"zonaro.autocycle: false"}, kZones, nullptr, &Settings::autoCycle, true,
         nullptr, "zonaro.autocycle: true", nullptr, "Zonaro -> AutoCycle enabled!"},
        {"@Zonaro toggleautocycle now", F, {"zonaro.autocycle: true"}, kZones, nullptr, &Settings::autoCycle,
         false, nullptr, "zonaro.autocycle: false", nullptr, "Zonaro -> AutoCycle disabled!"},
        {"@Zonaro ToggleTransparency", F, {"zonaro.transparency: false", "zonaro.transparency.alpha: 300"},
         kZones, nullptr, &Settings::transparency, true, nullptr, "zonaro.transparency: true", "transparency 44",
         "Zonaro -> Transparency enabled!"},
        {"@Zonaro ToggleTransparency", F, {"zonaro.transparency: false", "zonaro.transparency.alpha: 200"},
         kZones, nullptr, &Settings::transparency, true, nullptr, "zonaro.transparency: true", "transparency 200",
         "Zonaro -> Transparency enabled!"},
        {"@Zonaro ToggleTransparency", F, {"zonaro.transparency: true", "zonaro.transparency.alpha: 300"},
         kZones, nullptr, &Settings::transparency, false, nullptr, "zonaro.transparency: false",
         "transparency 255", "Zonaro -> Transparency disabled!"},
        {"@Zonaro ToggleSnapWindowToEdge", F, {"zonaro.snapwindow: true"}, kZones, nullptr, &Settings::snapWindow,
         false, nullptr, "zonaro.snapwindow: false", nullptr, "Zonaro -> Snap window to edge disabled!"},
        {"@Zonaro ToggleOnlineMode", F, {"zonaro.online: false"}, kZones, "online.ini", &Settings::online, true,
         nullptr, "zonaro.online: true", nullptr, "Zonaro -> Online mode enabled!"},
        {"@Zonaro ToggleOnlineMode", F, {"zonaro.online: true"}, kZones, "online.ini", &Settings::online, false,
         nullptr, "zonaro.online: false", nullptr, "Zonaro -> Online mode disabled!"},
        {"@Zonaro EditWorldTimes", F, {"zonaro.online: true"}, kZones, "online.ini", nullptr, false, nullptr,
         nullptr, "execute %Fzonaro.ini||%F|1", nullptr},
        {"@Zonaro readme", F, {}, kZones, "Zonaro.html", nullptr, false, nullptr, nullptr,
         "execute %FZonaro.html||%F|1", nullptr},
        {"@Zonaro Readme", D, {}, kZones, nullptr, nullptr, false, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + (r.docked ? " docked" : " floating"));
        Started s;
        s.Start(r.docked, r.rc, r.zones, r.extraFile);
        if (testing::Test::HasFatalFailure()) return;
        std::string rcBefore = s.Rc();
        std::string currentBefore = CurrentName();
        // The expectation starts as a copy of the settings before the command, with at most one
        // flag changed. A command that also touched another listed setting therefore fails the
        // comparison below.
        Settings expected = gState.settings;
        if (r.flag) expected.*r.flag = r.flagAfter;

        // Empties the update region, so whatever is found in it afterwards was added by the
        // broadcast. No messages may be pumped between here and GetUpdateRect, since a handled
        // WM_PAINT would empty the region again.
        ValidateRect(s.window, NULL);
        s.Broadcast(r.text);

        EXPECT_EQ(SettingsText(gState.settings), SettingsText(expected));
        bool repainted = GetUpdateRect(s.window, NULL, FALSE) != FALSE;
        // Repainting is judged only where the answer is clear: a new current zone or a new clock
        // format must repaint, and a row with neither flag nor event must not. The other rows,
        // such as switching always-on-top or opening the readme, are left open because window
        // changes of their own may or may not invalidate.
        if (r.currentAfter || r.flag == &Settings::twelveHourDisplay) {
            EXPECT_TRUE(repainted);
        } else if (!r.flag && !r.event) {
            EXPECT_FALSE(repainted);
        }
        EXPECT_EQ(CurrentName(), r.currentAfter ? r.currentAfter : currentBefore);
        if (r.written) {
            // The line end belongs to the searched text, so a longer value that merely begins with
            // the expected one does not match.
            EXPECT_NE(s.Rc().find(std::string(r.written) + "\r\n"), std::string::npos) << s.Rc();
        } else {
            EXPECT_EQ(s.Rc(), rcBefore);
        }
        // The lists are compared whole and in order, the effect first and the status text second,
        // so an additional or repeated event fails just as a missing one does.
        std::vector<std::string> events;
        if (r.event) events.push_back(Replace(r.event, "%F", s.plugin.folder));
        if (r.status) events.push_back(std::string("status ") + r.status);
        EXPECT_EQ(HostEvents(), events);
        // What the window does follows the settings in memory.
        EXPECT_EQ(Topmost(s.window), gState.settings.alwaysOnTop);
        // This comes after the other window checks because asking stops the timer.
        EXPECT_EQ(TimerRuns(s.window, CYCLE_TIMER), gState.settings.autoCycle);
        if (r.flag == &Settings::twelveHourDisplay) {
            const char* shown = gState.list.current->timeText;
            EXPECT_EQ(strstr(shown, "AM") || strstr(shown, "PM"), gState.settings.twelveHourDisplay) << shown;
        }
    }
}

// A text longer than the working copy is cut at its end, and so is a status text made too
// long by what it quotes.
TEST(Commands, OverlongTextsAreCutNeverOverflow) {
    Started s;
    s.Start(false, {});
    if (testing::Test::HasFatalFailure()) return;
    std::string text = "@Zonaro ChangeTo " + std::string(10000, 'x');
    s.Broadcast(text.c_str());
    // The opening words up to and including the quote take 26 characters, so TEXT_SIZE more x's
    // are sure to overfill the text. Cut to TEXT_SIZE - 1, which leaves one byte for the
    // terminator, it keeps TEXT_SIZE - 27 x's and loses the closing quote and exclamation mark.
    std::string status = "Zonaro -> Could not find \"" + std::string(TEXT_SIZE, 'x');
    status.resize(TEXT_SIZE - 1);
    EXPECT_EQ(HostEvents(), std::vector<std::string>{"status " + status});
    EXPECT_EQ(CurrentName(), "London");
}

// The docked rows begin in the state that the request would change, a hide on a visible window and
// a show on a hidden one. Were they to begin in the other state, a request wrongly obeyed would go
// unnoticed.
TEST(Commands, ShowAndHideRequestsCountOnlyWhileFloating) {
    struct Row { const char* text; bool docked; bool visibleBefore; bool visibleAfter; } rows[] = {
        {"@QNHidePlugins", false, true, false},
        {"@qnhideplugins", false, true, false},
        {"@QNShowPlugins", false, false, true},
        {"@QNSHOWPLUGINS", false, false, true},
        {"@QNHidePlugins", true, true, true},
        {"@QNShowPlugins", true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + (r.docked ? " docked" : " floating"));
        Started s;
        s.Start(r.docked, {});
        if (testing::Test::HasFatalFailure()) return;
        ShowWindow(s.window, r.visibleBefore ? SW_SHOWNOACTIVATE : SW_HIDE);
        std::string rcBefore = s.Rc();
        HostClearLog();
        s.Broadcast(r.text);
        // The window's own flag: a docked window's parent may decide whether it is seen.
        EXPECT_EQ((GetWindowLongA(s.window, GWL_STYLE) & WS_VISIBLE) != 0, r.visibleAfter);
        // Showing and hiding are passing states: neither is written to the settings file, and
        // neither is announced to the host.
        EXPECT_EQ(s.Rc(), rcBefore);
        EXPECT_EQ(HostEvents(), std::vector<std::string>());
    }
}

// Invalidations of the plugin window: whether each was of the whole window, and with erase.
std::vector<std::pair<bool, bool>> gInvalidations;
void* gRealInvalidateRect;
// Stands in for the real function while the import is replaced, and passes the call on so the
// window still behaves normally. A NULL window is left out explicitly, because it would equal a
// plugin window that is itself NULL. A NULL rectangle means the whole client area.
BOOL WINAPI RecordingInvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (window && window == gState.pluginWindow) gInvalidations.push_back({rect == NULL, erase != FALSE});
    return ((BOOL(WINAPI*)(HWND, const RECT*, BOOL))gRealInvalidateRect)(window, rect, erase);
}

// A window shown again may have had anything drawn over it meanwhile: all of it is redrawn,
// its background too.
TEST(Commands, ShowRequestRepaintsTheWholeWindowWithItsBackground) {
    Started s;
    s.Start(false, {});
    if (testing::Test::HasFatalFailure()) return;
    ShowWindow(s.window, SW_HIDE);
    gInvalidations.clear();
    gRealInvalidateRect = ReplaceImport("user32.dll", "InvalidateRect", (void*)RecordingInvalidateRect);
    ASSERT_NE(gRealInvalidateRect, nullptr);
    s.Broadcast("@QNShowPlugins");
    ReplaceImport("user32.dll", "InvalidateRect", gRealInvalidateRect);
    // Exactly one invalidation is expected, whole and with erase. An additional partial one would
    // fail the comparison too.
    EXPECT_EQ(gInvalidations, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

// Activations of the plugin window seen while watching.
int gActivations = 0;
HHOOK gActivationHook = NULL;
// Counts messages as they are sent, before the window procedure sees them. WM_ACTIVATE and
// WM_NCACTIVATE also report losing the activation, so only their gaining forms count. One
// activation can raise the count several times, which makes zero the only meaningful value to
// compare with.
LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* m = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && m->hwnd == gState.pluginWindow &&
        ((m->message == WM_ACTIVATE && LOWORD(m->wParam) != WA_INACTIVE) ||
         (m->message == WM_NCACTIVATE && m->wParam) || m->message == WM_SETFOCUS))
        ++gActivations;
    return CallNextHookEx(gActivationHook, code, wParam, lParam);
}

// The clock changes its band, either way, without taking the focus from the user's window.
TEST(Commands, AlwaysOnTopLeavesTheFocusWhereItWas) {
    for (bool onTop : {false, true}) {
        SCOPED_TRACE(onTop ? "on top before" : "not on top before");
        Started s;
        s.Start(false, {onTop ? "zonaro.alwaysontop: true" : "zonaro.alwaysontop: false"});
        if (testing::Test::HasFatalFailure()) return;
        HWND user = CreateWindowExA(0, "STATIC", "the user's window", WS_POPUP | WS_VISIBLE, 300, 300, 120, 60,
                                    NULL, NULL, NULL, NULL);
        ASSERT_NE(user, (HWND)NULL);
        // Focus changes of other programs' windows on the same display arrive while messages
        // are pumped and may hand the activation back to the clock: make the user's window
        // active again until it holds, so the command starts with the clock inactive.
        for (int attempt = 0; attempt < 20; ++attempt) {
            SetForegroundWindow(user);
            SetActiveWindow(user);
            HostPump(20);
            if (GetActiveWindow() != s.window) break;
        }
        HWND before = GetActiveWindow();
        ASSERT_NE(before, s.window) << "the clock kept the activation before the command";
        // A window that takes the activation does so inside the command's own SetWindowPos,
        // so only what reaches the clock while the command runs is counted: once the pump
        // runs, focus changes of other programs' windows on the same display may arrive too.
        gActivations = 0;
        // The hook covers this thread only, the one the command runs on through SendMessage. It is
        // removed before messages are pumped again.
        gActivationHook = SetWindowsHookExA(WH_CALLWNDPROC, WatchActivation, NULL, GetCurrentThreadId());
        EXPECT_NE(gActivationHook, (HHOOK)NULL);
        s.Broadcast("@Zonaro ToggleAlwaysOnTop");
        UnhookWindowsHookEx(gActivationHook);
        EXPECT_EQ(gActivations, 0);
        EXPECT_EQ(GetActiveWindow(), before);
        HostPump(20);
        EXPECT_EQ(Topmost(s.window), !onTop);
        DestroyWindow(user);
    }
}

// Start-up's own forced refresh is spent first (the first tick), so within the minute the test
// runs in only the command's own refresh can bring the texts up to date.
TEST(Commands, TwelveHourToggleAndReloadShowTheirTimesAtOnce) {
    struct Row { const char* command; const char* rc; const char* onlineList; const char* names; } rows[] = {
        {"@Zonaro Toggle12HourDisplay", "zonaro.12hour.display: false", nullptr, "London Berlin Tokyo"},
        {"@Zonaro Toggle12HourDisplay", "zonaro.12hour.display: true", nullptr, "London Berlin Tokyo"},
        {"@Zonaro ToggleOnlineMode", "zonaro.online: false", "*WorldTime Paris + 1 EU\r\n*WorldTime Osaka + 9 JP\r\n",
         "Paris Osaka"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.command) + " after " + r.rc);
        Started s;
        s.Start(false, {r.rc});
        if (testing::Test::HasFatalFailure()) return;
        if (r.onlineList) {
            // The online list is written only after the plugin has started with online mode off,
            // so Paris and Osaka can get into the list through the reload that the toggle causes
            // and in no other way.
            ASSERT_TRUE(s.plugin.WriteFile("online.ini", r.onlineList));
        }
        UpdateClock();
        ASSERT_FALSE(gState.forceRefresh);
        s.Broadcast(r.command);
        std::string names;
        for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) {
            SCOPED_TRACE(e->name);
            names += (names.empty() ? "" : " ") + std::string(e->name);
            // A freshly loaded entry that had not been computed yet would show here as an empty
            // text. The loop also gathers the names in list order, which proves that the list was
            // replaced and not added to.
            EXPECT_NE(e->timeText[0], '\0');
            bool twelveHour = strstr(e->timeText, " AM") || strstr(e->timeText, " PM");
            EXPECT_EQ(twelveHour, gState.settings.twelveHourDisplay) << e->timeText;
        }
        EXPECT_EQ(names, r.names);
    }
}

// Records the plugin window's cycle timer calls and can refuse to start it.
std::vector<std::string> gTimerCalls;
bool gRefuseCycleTimer = false;
void* gRealSetTimer;
void* gRealKillTimer;
// The attempt is recorded before it is refused, so a refused start still appears as "set 5000".
// Zero is how SetTimer reports failure. Other windows and other timers go straight to the real
// function.
UINT_PTR WINAPI RecordingSetTimer(HWND w, UINT_PTR id, UINT ms, TIMERPROC proc) {
    if (w == gState.pluginWindow && id == CYCLE_TIMER) {
        gTimerCalls.push_back("set " + std::to_string(ms));
        if (gRefuseCycleTimer) return 0;
    }
    return ((UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC))gRealSetTimer)(w, id, ms, proc);
}
BOOL WINAPI RecordingKillTimer(HWND w, UINT_PTR id) {
    if (w == gState.pluginWindow && id == CYCLE_TIMER) gTimerCalls.push_back("kill");
    return ((BOOL(WINAPI*)(HWND, UINT_PTR))gRealKillTimer)(w, id);
}
// Replaces both imports for the lifetime of the object, so an ASSERT that leaves the test early
// still puts them back. Two of these must not overlap: the second would take the recording
// functions for the real ones, and they would then call themselves without end.
struct TimerRecording {
    TimerRecording(bool refuse) {
        gTimerCalls.clear();
        gRefuseCycleTimer = refuse;
        gRealSetTimer = ReplaceImport("user32.dll", "SetTimer", (void*)RecordingSetTimer);
        gRealKillTimer = ReplaceImport("user32.dll", "KillTimer", (void*)RecordingKillTimer);
    }
    ~TimerRecording() {
        ReplaceImport("user32.dll", "SetTimer", gRealSetTimer);
        ReplaceImport("user32.dll", "KillTimer", gRealKillTimer);
    }
};

// Two toggles bring the plugin back to where it began, so one row sees the timer set and then
// killed and the other sees it killed and then set, 5000 milliseconds each time. The timer itself
// is asked about only after the loop, since asking between the toggles would stop it.
TEST(Commands, TwoAutoCycleTogglesStopAndRestartTheCycleTimer) {
    struct Row { bool before; std::vector<std::string> calls; const char* first; const char* second; } rows[] = {
        {false, {"set 5000", "kill"}, "enabled", "disabled"},
        {true, {"kill", "set 5000"}, "disabled", "enabled"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        Started s;
        s.Start(false, {r.before ? "zonaro.autocycle: true" : "zonaro.autocycle: false"});
        if (testing::Test::HasFatalFailure()) return;
        TimerRecording recording(false);
        ASSERT_NE(gRealSetTimer, nullptr);
        ASSERT_NE(gRealKillTimer, nullptr);
        for (const char* announced : {r.first, r.second}) {
            SCOPED_TRACE(announced);
            HostClearLog();
            s.Broadcast("@Zonaro ToggleAutoCycle");
            bool on = strcmp(announced, "enabled") == 0;
            EXPECT_EQ(gState.settings.autoCycle, on);
            EXPECT_NE(s.Rc().find(on ? "zonaro.autocycle: true\r\n" : "zonaro.autocycle: false\r\n"),
                      std::string::npos);
            EXPECT_EQ(HostEvents(), std::vector<std::string>{std::string("status Zonaro -> AutoCycle ") + announced + "!"});
        }
        EXPECT_EQ(gTimerCalls, r.calls);
        EXPECT_EQ(TimerRuns(s.window, CYCLE_TIMER), r.before);
    }
}

TEST(Commands, ACycleTimerThatCannotStartLeavesAutoCycleOffAndUnwritten) {
    Started s;
    s.Start(false, {"zonaro.autocycle: false"});
    if (testing::Test::HasFatalFailure()) return;
    std::string rcBefore = s.Rc();
    {
        // The inner block ends the refusal: when it closes, the real SetTimer is back, and the
        // second attempt further down can succeed.
        TimerRecording refusing(true);
        ASSERT_NE(gRealSetTimer, nullptr);
        s.Broadcast("@Zonaro ToggleAutoCycle");
    }
    // One attempt and no kill: a timer that never started is neither retried nor stopped.
    EXPECT_EQ(gTimerCalls, std::vector<std::string>{"set 5000"});
    EXPECT_FALSE(gState.settings.autoCycle);
    EXPECT_EQ(s.Rc(), rcBefore);
    EXPECT_TRUE(HostLogHas("errorbox Zonaro 1.1b7|Error creating cycle timer|none"));
    EXPECT_EQ(HostLogCount("errorbox "), 1);
    EXPECT_EQ(HostLogCount("status "), 0);
    // A later attempt that can start the timer switches auto-cycle on as usual.
    HostClearLog();
    s.Broadcast("@Zonaro ToggleAutoCycle");
    EXPECT_TRUE(gState.settings.autoCycle);
    EXPECT_TRUE(HostLogHas("status Zonaro -> AutoCycle enabled!"));
}

const char* const kAboutText =
    "Zonaro 1.1b7   \n\n"
    "Zonaro by tovik, 2004-2026   \n"
    "   \n"
    "tovik@zonaro.example.com   \n"
    "http://zonaro.example.com/   \n"
    "#zonaro on irc.example.net   \n";

// The credits end with the tz database the zones were built from, such as "2025b".
std::string AboutText() {
    std::string version = TzDataVersion();
    // Checks the length first, so reading the fifth character stays inside the string. Only the
    // first character and the last are tested by kind. EXPECT is used because ASSERT needs a
    // function that returns nothing.
    EXPECT_TRUE(version.size() == 5 && isdigit((unsigned char)version[0]) && isalpha((unsigned char)version[4]))
        << version;
    // The parentheses make a std::string first; without them two plain character pointers would be
    // added, which does not compile.
    return kAboutText + ("Zones: tz database " + version + "   ");
}

struct BoxCall { HWND owner; std::string text, caption; UINT type; };
std::vector<BoxCall> gBoxes;
// Answers at once without showing anything. A real modal box would hold up the broadcast until
// someone closed it. Null texts are recorded as empty ones, since a std::string cannot be built
// from a null pointer.
int WINAPI RecordingMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    gBoxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

TEST(Commands, AboutShowsItsBoxWithoutOwnerOrTopmost) {
    Started s;
    s.Start(false, {});
    if (testing::Test::HasFatalFailure()) return;
    gBoxes.clear();
    void* real = ReplaceImport("user32.dll", "MessageBoxA", (void*)RecordingMessageBox);
    ASSERT_NE(real, nullptr);
    s.Broadcast("@Zonaro About and more");
    ReplaceImport("user32.dll", "MessageBoxA", real);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].owner, (HWND)NULL);
    EXPECT_EQ(gBoxes[0].caption, "About this plugin...");
    EXPECT_EQ(gBoxes[0].text, AboutText());
    // The flags are compared as a whole, so an added MB_TOPMOST would fail here.
    EXPECT_EQ(gBoxes[0].type, (UINT)(MB_OK | MB_ICONINFORMATION));

    // The real box, as the host's watcher sees and dismisses it (line breaks raw or written as \n).
    HostClearLog();
    s.Broadcast("@Zonaro About");
    int at = HostLogIndex("errorbox About this plugin...|");
    ASSERT_GE(at, 0);
    EXPECT_EQ(Replace(HostEvents()[at], "\\n", "\n"), "errorbox About this plugin...|" + AboutText() + "|none");
    EXPECT_EQ(HostLogCount("status "), 0);
}

// A module path without any backslash names no folder: nothing is opened, not even a page
// that a cut path would find in the current folder.
std::string gFakeModulePath;
void* gRealModuleFileName;
// Only the plugin's own module gets the made-up path; questions about other modules reach the real
// function. As with the real one, the copy is cut to the buffer and terminated, and the result is
// the length without the terminator.
DWORD WINAPI FakeModuleFileName(HMODULE module, LPSTR path, DWORD size) {
    if (module != gState.moduleHandle)
        return ((DWORD(WINAPI*)(HMODULE, LPSTR, DWORD))gRealModuleFileName)(module, path, size);
    lstrcpynA(path, gFakeModulePath.c_str(), (int)size);
    return (DWORD)strlen(path);
}

TEST(Commands, ReadmeOpensOnlyThePageBesideTheModule) {
    Started s;
    s.Start(false, {}, kZones, "Zonaro.html");
    if (testing::Test::HasFatalFailure()) return;
    // The name is what a wrong cut would build: the first letter of "zonaro.dll" followed by
    // "Zonaro.html". The case's folder becomes the current one below, so that relative name would
    // really be found if the plugin tried it.
    ASSERT_TRUE(s.plugin.WriteFile("zZonaro.html", "<p>stray</p>"));
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(s.plugin.folder.c_str()));
    struct Row { std::string modulePath; const char* event; } rows[] = {
        {s.plugin.folder + "zonaro.dll", "execute %FZonaro.html||%F|1"},
        {"zonaro.dll", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.modulePath);
        gFakeModulePath = r.modulePath;
        gRealModuleFileName = ReplaceImport("kernel32.dll", "GetModuleFileNameA", (void*)FakeModuleFileName);
        ASSERT_NE(gRealModuleFileName, nullptr);
        HostClearLog();
        s.Broadcast("@Zonaro Readme");
        // Put back before the next row replaces it again, because that row would otherwise save
        // the fake as the real function.
        ReplaceImport("kernel32.dll", "GetModuleFileNameA", gRealModuleFileName);
        std::vector<std::string> events;
        if (r.event) events.push_back(Replace(r.event, "%F", s.plugin.folder));
        EXPECT_EQ(HostEvents(), events);
    }
    SetCurrentDirectoryA(previous);
}

// Holds what a broadcast could disturb in three places: the settings file, the state in memory and
// the window. The selected name is kept apart from the current zone's name, so a change to just
// one of them shows as well.
struct StateSnapshot {
    std::string rc, settings, current, selected;
    bool visible, topmost;
    RECT rect;
    bool operator==(const StateSnapshot& o) const {
        return rc == o.rc && settings == o.settings && current == o.current && selected == o.selected &&
               visible == o.visible && topmost == o.topmost && EqualRect(&rect, &o.rect);
    }
};

StateSnapshot Snapshot(const Started& s) {
    StateSnapshot snap;
    snap.rc = s.Rc();
    snap.settings = SettingsText(gState.settings);
    snap.current = CurrentName();
    snap.selected = gState.selectedName;
    snap.visible = IsWindowVisible(s.window) != FALSE;
    snap.topmost = Topmost(s.window);
    GetWindowRect(s.window, &snap.rect);
    return snap;
}

// Whether the plugin would take the text as one of its commands or the host's requests.
bool IsARequest(const std::string& text) {
    static BroadcastRequest request;
    ReadBroadcast(text.c_str(), !gState.settings.dockedToSlit, IsInString, QNTokenize, &request);
    // A text that names the plugin but no known command does not count as a request, because the
    // plugin is expected to ignore it. Such texts stay in the random run and are the most
    // interesting part of it.
    return request.kind == BROADCAST_SHOW_PLUGINS || request.kind == BROADCAST_HIDE_PLUGINS ||
           (request.kind == BROADCAST_COMMAND && request.command != COMMAND_UNKNOWN);
}

TEST(Commands, RandomTextsChangeNothing) {
    for (bool docked : {false, true}) {
        SCOPED_TRACE(docked ? "docked" : "floating");
        Started s;
        s.Start(docked, {"zonaro.autocycle: false", "zonaro.transparency: true"});
        if (testing::Test::HasFatalFailure()) return;
        KillTimer(s.window, CLOCK_TIMER);   // nothing but the broadcasts touches the state
        StateSnapshot before = Snapshot(s);
        // Fixed seeds, a different one for each mode, let a failing run be repeated with the same
        // build.
        std::mt19937 random(docked ? 7 : 11);
        int sent = 0, skipped = 0, zonaro = 0;
        while (sent < 5000) {
            size_t length = random() % 10001;
            std::string text(length, ' ');
            // The values run from 1 to 255. A zero would end the text early and leave the rest of
            // it unread.
            for (char& c : text) c = (char)(1 + random() % 255);
            // Some texts reach the command split, with a word that is no command.
            if (length > 8 && random() % 4 == 0) {
                // Both replacements are eight characters long, like the stretch they overwrite, so
                // the length stays the same. The start is at most length - 9, which keeps the
                // stretch inside the text, and the length check above keeps the divisor from being
                // zero: a text of 9 can only start at 0.
                text.replace(random() % (length - 8), 8, random() % 2 ? "@Zonaro " : "@zONARO\t");
                ++zonaro;
            }
            // A random text may happen to be a real request, which would rightly change the state.
            // It is left out and not counted as sent, so 5000 harmless texts still go out.
            if (IsARequest(text)) {
                ++skipped;
                continue;
            }
            s.Broadcast(text.c_str());
            ++sent;
        }
        StateSnapshot after = Snapshot(s);
        EXPECT_TRUE(after == before);
        EXPECT_EQ(HostEvents(), std::vector<std::string>());
        // Guards the test itself. About a quarter of the texts should carry the plugin's name,
        // some 1250 of 5000, so 500 leaves ample room. Many skipped texts would mean that random
        // words are being taken for commands.
        EXPECT_GT(zonaro, 500);
        EXPECT_LT(skipped, 10);
    }
}

}  // namespace
