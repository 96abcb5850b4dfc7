// The list reloaded while the plugin runs: the remembered zone, the empty list, the slit, and
// an error box whose message loop runs while the chain is being rebuilt.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "state/plugin_state.h"
#include "tests/win/support/canvas.h"
#include "tests/win/support/loopback_server.h"
#include "tests/win/support/plugin_case.h"
#include "window/window.h"

namespace {

const char* const kThreeZones = "*WorldTime alpha + 1 EU\r\n*WorldTime beta - 5 US\r\n*WorldTime gamma + 9 JP\r\n";

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) out.push_back(e->name);
    return out;
}

bool AllTimesFilled() {
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next)
        if (!e->timeText[0]) return false;
    return gState.list.head != nullptr;
}

void StartWithList(PluginCase& c, const char* list, const char* selected, bool docked = false) {
    c.Open();
    std::string key = std::string("zonaro.selected: ") + selected;
    ASSERT_TRUE(c.WriteRc(RcText({key.c_str(), docked ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false"})));
    ASSERT_TRUE(c.WriteIni(list));
    ASSERT_EQ(c.Start(docked ? THROUGH_BEGIN_PLUGIN_EX : THROUGH_BEGIN_PLUGIN), 0);
    // The first tick spends start-up's own forced refresh: within this minute only the
    // reload's own can fill the new entries' times.
    UpdateClock();
    ASSERT_FALSE(gState.forceRefresh);
}

bool RcHas(const PluginCase& c, const std::string& line) {
    return c.ReadFile("zonaro.rc").find(line + "\r\n") != std::string::npos;
}

TEST(ListReload, AnEmptyListKeepsTheRememberedZoneForTheNextReload) {
    PluginCase c;
    StartWithList(c, kThreeZones, "beta");
    ASSERT_STREQ(gState.list.current->name, "beta");
    ASSERT_TRUE(c.WriteIni("! nothing here\r\n"));
    ReloadWorldTimes();
    EXPECT_TRUE(gState.listEmpty);
    EXPECT_EQ(gState.list.head, nullptr);
    EXPECT_EQ(gState.list.current, nullptr);
    EXPECT_STREQ(gState.selectedName, "beta");
    EXPECT_TRUE(RcHas(c, "zonaro.selected: beta"));

    // Nothing current now: the second empty reload writes nothing and forgets nothing.
    std::string rcBefore = c.ReadFile("zonaro.rc");
    ReloadWorldTimes();
    EXPECT_TRUE(gState.listEmpty);
    EXPECT_STREQ(gState.selectedName, "beta");
    EXPECT_EQ(c.ReadFile("zonaro.rc"), rcBefore);

    ASSERT_TRUE(c.WriteIni("*WorldTime gamma + 9 JP\r\n*WorldTime BETA - 5 US\r\n"));
    ReloadWorldTimes();
    EXPECT_FALSE(gState.listEmpty);
    EXPECT_EQ(Names(), (std::vector<std::string>{"gamma", "BETA"}));
    ASSERT_NE(gState.list.current, nullptr);
    EXPECT_STREQ(gState.list.current->name, "BETA");
    EXPECT_TRUE(AllTimesFilled());
}

TEST(ListReload, TheZoneCurrentBeforeIsSelectedAgainOrElseTheFirst) {
    struct Row { const char* newList; const char* current; } rows[] = {
        {"*WorldTime delta + 2 EU\r\n*WorldTime gamma + 9 JP\r\n", "gamma"},
        {"*WorldTime delta + 2 EU\r\n*WorldTime epsilon + 3 EU\r\n", "delta"},
        {"*WorldTime delta + 2 EU\r\n*WorldTime GAMMA + 9 JP\r\n*WorldTime gamma + 1 EU\r\n", "GAMMA"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.newList);
        PluginCase c;
        StartWithList(c, kThreeZones, "alpha");
        SelectPrevious(&gState.list);   // gamma, chosen after the start
        ASSERT_TRUE(c.WriteIni(r.newList));
        ReloadWorldTimes();
        EXPECT_FALSE(gState.listEmpty);
        ASSERT_NE(gState.list.current, nullptr);
        EXPECT_STREQ(gState.list.current->name, r.current);
        EXPECT_STREQ(gState.selectedName, "gamma");
        EXPECT_TRUE(RcHas(c, "zonaro.selected: gamma"));
        EXPECT_TRUE(AllTimesFilled());
    }
}

// The plugin window's width when the slit was first asked to update, -1 before.
int gWidthAtSlitUpdate = -1;
HHOOK gSlitHook = NULL;
LRESULT CALLBACK WatchSlitUpdate(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* m = (const CWPSTRUCT*)lParam;
    RECT r;
    if (code == HC_ACTION && m->message == SLIT_UPDATE && gWidthAtSlitUpdate < 0 &&
        GetWindowRect(gState.pluginWindow, &r))
        gWidthAtSlitUpdate = r.right - r.left;
    return CallNextHookEx(gSlitHook, code, wParam, lParam);
}

// The window is laid out for the new list before the slit places it, so the slit fits it.
TEST(ListReload, WhileDockedTheSlitHearsOnlyOfAListWithEntries) {
    struct Row { const char* newList; int slitUpdates; } rows[] = {
        {"*WorldTime a-much-longer-name + 2 EU\r\n", 1},
        {"! nothing here\r\n", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.newList);
        PluginCase c(true);
        StartWithList(c, kThreeZones, "alpha", true);
        ASSERT_EQ(HostDockedWindows().size(), 1u);
        int widthBefore = gState.style.windowWidth;
        ASSERT_TRUE(c.WriteIni(r.newList));
        HostClearLog();
        gWidthAtSlitUpdate = -1;
        gSlitHook = SetWindowsHookExA(WH_CALLWNDPROC, WatchSlitUpdate, NULL, GetCurrentThreadId());
        ASSERT_NE(gSlitHook, (HHOOK)NULL);
        ReloadWorldTimes();
        UnhookWindowsHookEx(gSlitHook);
        EXPECT_EQ(HostLogCount("slit update"), r.slitUpdates);
        if (r.slitUpdates) {
            EXPECT_GT(gState.style.windowWidth, widthBefore);
            EXPECT_EQ(gWidthAtSlitUpdate, gState.style.windowWidth);
            RECT slit;
            GetWindowRect(HostSlitWindow(), &slit);
            EXPECT_EQ(slit.right - slit.left, gState.style.windowWidth);
        }
    }
}

// A reload that finds no entry shows "[empty]" at once, even where the window keeps its size.
TEST(ListReload, AnEmptyListIsShownAtOnce) {
    PluginCase c;
    StartWithList(c, "*WorldTime a + 1 EU\r\n", "a");
    HostPump(20);
    RECT before, after;
    GetWindowRect(gState.pluginWindow, &before);
    ASSERT_TRUE(c.WriteIni("! nothing here\r\n"));
    ValidateRect(gState.pluginWindow, NULL);
    ReloadWorldTimes();
    EXPECT_TRUE(gState.listEmpty);
    GetWindowRect(gState.pluginWindow, &after);
    EXPECT_TRUE(EqualRect(&before, &after));   // "[empty]" is no wider than the sample time
    EXPECT_TRUE(GetUpdateRect(gState.pluginWindow, NULL, FALSE));
}

// "Synchronize" reads the list again whether or not the download succeeded: a list edited
// meanwhile shows either way.
TEST(ListReload, SynchronizeReloadsWhetherOrNotTheDownloadSucceeds) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    struct Row { const char* what; std::string query; bool online; std::vector<std::string> names; } rows[] = {
        {"offline, the download fails", "status=500&body=oops", false, {"edited"}},
        {"offline, the download succeeds", "body=" + QueryEscape("*WorldTime shared + 2 EU\r\n"), false, {"edited"}},
        {"online, the download fails", "status=500&body=oops", true, {"edited"}},
        {"online, the download succeeds", "body=" + QueryEscape("*WorldTime shared + 2 EU\r\n"), true, {"shared"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        c.Open();
        std::string url = "zonaro.online.url: " + LoopbackUrl(r.query);
        ASSERT_TRUE(c.WriteRc(RcText({r.online ? "zonaro.online: true" : "zonaro.online: false", url.c_str()})));
        ASSERT_TRUE(c.WriteIni(kThreeZones));
        ASSERT_TRUE(c.WriteFile("online.ini", kThreeZones));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        ASSERT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
        ASSERT_TRUE(c.WriteFile(r.online ? "online.ini" : "zonaro.ini", "*WorldTime edited + 1 EU\r\n"));
        HostBroadcast("@Zonaro Synchronize");
        EXPECT_EQ(Names(), r.names);
        EXPECT_EQ(gState.settings.online, r.online);
        EXPECT_FALSE(gState.listEmpty);
    }
}

// What the window's handlers saw while the download's error box was open.
struct BoxWatch {
    HHOOK messageHook = NULL;
    int timers = 0;
    int paints = 0;
    int touchedChain = 0;        // messages handled while the chain or the guard was not in place
    int paintedOther = 0;        // paints that would not show "[empty]"
    int nestedReloads = 0;
    Canvas* reference = nullptr;
};
BoxWatch gBox;

BOOL CALLBACK FindOwnBox(HWND window, LPARAM found) {
    char cls[16] = "", caption[32] = "";
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, caption, sizeof caption);
    if (strcmp(cls, "#32770") != 0 || strcmp(caption, "Zonaro 1.1b7") != 0) return TRUE;
    *(bool*)found = true;
    return FALSE;
}

// Only this thread's boxes count: tests running beside this one show boxes of the same caption.
bool InsideBox() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindOwnBox, (LPARAM)&found);
    return found;
}

LRESULT CALLBACK WatchMessages(int code, WPARAM remove, LPARAM lParam) {
    const MSG* m = (const MSG*)lParam;
    if (code == HC_ACTION && remove == PM_REMOVE && m->hwnd == gState.pluginWindow && InsideBox() &&
        (m->message == WM_TIMER || m->message == WM_PAINT)) {
        (m->message == WM_TIMER ? gBox.timers : gBox.paints)++;
        if (!gState.listEmpty || gState.list.head) gBox.touchedChain++;
        Canvas now(gBox.reference->width, gBox.reference->height, RGB(1, 2, 3));
        PaintClock(now.dc);
        GdiFlush();
        RECT all = MakeRect(0, 0, now.width, now.height);
        if (now.Snapshot(all) != gBox.reference->Snapshot(all)) gBox.paintedOther++;
    }
    return CallNextHookEx(gBox.messageHook, code, remove, lParam);
}

// A command arriving through the box's loop asks for a second reload.
void CALLBACK ReloadFromTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!InsideBox()) return;
    KillTimer(NULL, timer);
    gBox.nestedReloads++;
    ReloadWorldTimes();
}

TEST(ListReload, AnErrorBoxDuringTheDownloadMeetsAnEmptyGuardedChain) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    PluginCase c;
    StartWithList(c, kThreeZones, "beta");
    std::string url = LoopbackUrl("status=503&body=busy");
    WriteString(gState.rcPath, "zonaro.online.url:", url.c_str());   // read as the download starts
    gState.settings.online = true;   // as "ToggleOnlineMode" leaves it before the reload

    Canvas empty(gState.style.windowWidth, gState.style.windowHeight, RGB(1, 2, 3));
    WorldTimeEntry* current = gState.list.current;
    gState.listEmpty = true;
    gState.list.current = nullptr;
    PaintClock(empty.dc);
    GdiFlush();
    gState.list.current = current;
    gState.listEmpty = false;

    gBox = BoxWatch();
    gBox.reference = &empty;
    gBox.messageHook = SetWindowsHookExA(WH_GETMESSAGE, WatchMessages, NULL, GetCurrentThreadId());
    ASSERT_NE(gBox.messageHook, nullptr);
    // The box stays up for a moment only: the plugin's timers run fast meanwhile.
    SetTimer(gState.pluginWindow, CLOCK_TIMER, 1, NULL);
    SetTimer(gState.pluginWindow, CYCLE_TIMER, 1, NULL);
    UINT_PTR nested = SetTimer(NULL, 0, 1, ReloadFromTheBox);
    InvalidateRect(gState.pluginWindow, NULL, FALSE);
    HostClearLog();
    ReloadWorldTimes();
    UnhookWindowsHookEx(gBox.messageHook);
    KillTimer(NULL, nested);
    SetTimer(gState.pluginWindow, CLOCK_TIMER, 250, NULL);
    KillTimer(gState.pluginWindow, CYCLE_TIMER);

    EXPECT_TRUE(HostLogHas("errorbox Zonaro 1.1b7|Synchronization failed! [HTTP 503]   \\n" + url +
                           "\\nThe server has a fault: try again later, or tell the server's admin.|host"));
    EXPECT_GT(gBox.timers, 0);
    EXPECT_GT(gBox.paints, 0);
    EXPECT_EQ(gBox.touchedChain, 0);
    EXPECT_EQ(gBox.paintedOther, 0);
    EXPECT_EQ(gBox.nestedReloads, 1);
    EXPECT_EQ(HostLogCount("status Zonaro -> Synchronizing..."), 1);
    // The download failed: online mode is off and the local list is back, once.
    EXPECT_FALSE(gState.settings.online);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    ASSERT_NE(gState.list.current, nullptr);
    EXPECT_STREQ(gState.list.current->name, "beta");
    EXPECT_FALSE(gState.listEmpty);
    EXPECT_FALSE(c.FileExists("online.ini"));
}

// What the watcher met while a box stayed open inside a reload.
struct HeldBox {
    bool wrote = false;
    DWORD looksWhenWritten = 0;
    DWORD looksWhenClosed = 0;
    std::string onlinePath;
};
HeldBox gHeld;

// Inside the box, another program puts an online copy in place: a look of the watcher that
// took it up would rebuild the chain under the reload.
void CALLBACK WriteOnlineCopyFromTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!InsideBox()) return;
    if (!gHeld.wrote) {
        gHeld.wrote = HostWriteFile(gHeld.onlinePath, "*WorldTime shared + 2 EU\r\n");
        gHeld.looksWhenWritten = gState.listLooks;
    }
    gHeld.looksWhenClosed = gState.listLooks;
    (void)timer;
}

// The box stays open for 5 s, long enough for two looks of the watcher: one reload, one box,
// and the list whole after it.
TEST(ListReload, LooksOfTheWatcherInsideAnErrorBoxLeaveTheReloadAlone) {
    ASSERT_NE(LoopbackPort("HTTP"), 0) << "run beside scripts/with-loopback-server.sh";
    PluginCase c;
    c.options.logReads = true;
    StartWithList(c, kThreeZones, "beta");
    std::string url = LoopbackUrl("status=503&body=busy");
    CopyText(gState.settings.onlineUrl, sizeof gState.settings.onlineUrl, url.c_str());
    gHeld = HeldBox();
    gHeld.onlinePath = c.Path("online.ini");
    UINT_PTR writer = SetTimer(NULL, 0, 100, WriteOnlineCopyFromTheBox);
    HostHoldErrorBoxes(5000);
    HostClearLog();
    HostBroadcast("@Zonaro ToggleOnlineMode");
    KillTimer(NULL, writer);

    EXPECT_TRUE(gHeld.wrote);
    EXPECT_GE(gHeld.looksWhenClosed - gHeld.looksWhenWritten, 1u);   // the watcher looked meanwhile
    EXPECT_EQ(HostLogCount("errorbox "), 1);
    EXPECT_EQ(HostLogCount("open "), 1);   // the local list, once, after the failed download
    EXPECT_EQ(HostLogCount("open " + c.Path("zonaro.ini")), 1);
    EXPECT_FALSE(gState.settings.online);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    ASSERT_NE(gState.list.current, nullptr);
    EXPECT_STREQ(gState.list.current->name, "beta");
    EXPECT_FALSE(gState.listEmpty);
    EXPECT_TRUE(AllTimesFilled());
}

}  // namespace
