// Docking into the stand-in host's real slit and back, through real messages to the plugin window.
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"
#include "window/window.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Both entries are complete lines ended by CR LF, and Start writes them to the ini file before the
// plugin runs.
const char* const kZones = "*WorldTime London + 0 EU\r\n*WorldTime Tokyo + 9 JP\r\n";

// What reached windows of this thread while watching: slit messages, and the host log's
// length when the slit was asked to update.
struct Watch {
    // NULL while no hook is set, which is how StopWatching knows whether there is one to remove.
    HHOOK hook = NULL;
    int slitMessages = 0;
    // -1 means that no update was seen. WatchProc fills this and the height on the first update
    // and then leaves them alone, so a second update cannot overwrite the order being tested.
    int slitUpdateAt = -1;
    int heightAtSlitUpdate = -1;
};
// Global because Windows hands a hook procedure no pointer of the caller's. StartWatching resets
// it, and the counts stay readable after StopWatching.
Watch gWatch;

// Windows calls a WH_CALLWNDPROC hook before the target window gets a sent message. What is
// recorded here is therefore the state at the moment of sending, not after the slit has acted on
// it. Posted messages do not come this way.
LRESULT CALLBACK WatchProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* m = (const CWPSTRUCT*)lParam;
        if (m->message == SLIT_ADD || m->message == SLIT_REMOVE || m->message == SLIT_UPDATE) ++gWatch.slitMessages;
        if (m->message == SLIT_UPDATE && gWatch.slitUpdateAt < 0) {
            // The log's length serves as a clock: with 3 lines logged this stores 3, and something
            // recorded later as 4 or more came after at least one further line.
            gWatch.slitUpdateAt = (int)HostEvents().size();
            RECT r;
            if (GetWindowRect(gState.pluginWindow, &r)) gWatch.heightAtSlitUpdate = r.bottom - r.top;
        }
    }
    // Passes the call on, so that other hooks in the chain still see the message.
    return CallNextHookEx(gWatch.hook, code, wParam, lParam);
}

void StartWatching() {
    // The reset comes before the hook is set, so counts of an earlier row cannot leak into the
    // next one.
    gWatch = Watch();
    // A hook limited to the current thread with a procedure in this program needs no module
    // handle. Windows owned by other threads are not watched.
    gWatch.hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchProc, NULL, GetCurrentThreadId());
}
void StopWatching() {
    if (gWatch.hook) UnhookWindowsHookEx(gWatch.hook);
    gWatch.hook = NULL;
}

// Whole-window repaint requests of the plugin window, by the host log's length at the time.
std::vector<int> gRepaintsAt;
// Holds what ReplaceImport returned. The recorder forwards through it, and handing it back to
// ReplaceImport ends the recording.
void* gRealInvalidateRect;
// Stands in for InvalidateRect in the import table. Calls with a rectangle or with erasing are
// forwarded but not counted, so the list holds whole-window requests alone. The test for a null
// window matters because pluginWindow may be NULL too, and two nulls would otherwise match.
BOOL WINAPI RecordingInvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (window && window == gState.pluginWindow && !rect && !erase) gRepaintsAt.push_back((int)HostEvents().size());
    return ((BOOL(WINAPI*)(HWND, const RECT*, BOOL))gRealInvalidateRect)(window, rect, erase);
}

// An NT of version 4: no layered windows as far as the plugin can tell.
BOOL WINAPI OldNtVersion(OSVERSIONINFOA* version) {
    // The caller's size is saved first because memset wipes it together with the rest. Clearing by
    // that size also covers a caller that passes the longer extended record.
    DWORD size = version->dwOSVersionInfoSize;
    memset(version, 0, size);
    version->dwOSVersionInfoSize = size;
    version->dwPlatformId = VER_PLATFORM_WIN32_NT;
    version->dwMajorVersion = 4;
    return TRUE;
}

// Runs the plugin in the test host. A test calls Start with its rc lines, acts through messages to
// the plugin window, and then compares three things: gState, the rc file on disk and the host's
// log. Tests with several rows call plugin.Close before each Start, so every row gets a plugin of
// its own.
class DockingTest : public ::testing::Test {
protected:
    PluginCase plugin;
    HWND window = NULL;

    // Options are set before Open, and the rc and ini files are written before the plugin starts,
    // since it takes its settings and zones from them while starting. The window handle is taken
    // from gState afterwards and is valid for this start only.
    void Start(std::initializer_list<const char*> rcLines, bool withSlit = true,
               StartExport how = THROUGH_BEGIN_PLUGIN_EX, bool oldSystem = false) {
        plugin.options.withSlit = withSlit;
        plugin.Open();
        ASSERT_TRUE(plugin.WriteRc(RcText(rcLines)));
        ASSERT_TRUE(plugin.WriteIni(kZones));
        // The faked version is in place just for the plugin's start, which is when it has to
        // decide about transparency.
        void* realVersion = oldSystem ? ReplaceImport("kernel32.dll", "GetVersionExA", (void*)OldNtVersion) : NULL;
        if (oldSystem) {
            ASSERT_NE(realVersion, nullptr);
        }
        int result = plugin.Start(how);
        // Put back before the result is checked: a failed ASSERT returns at once and would leave
        // the faked version installed for later tests.
        if (oldSystem) ReplaceImport("kernel32.dll", "GetVersionExA", realVersion);
        ASSERT_EQ(result, 0);
        window = gState.pluginWindow;
        ASSERT_TRUE(IsWindow(window));
        // Pending messages run first and the log is cleared second. In the other order, lines from
        // the start could end up among the events a test compares exactly.
        HostPump(20);
        HostClearLog();
    }
    // An extra mouse button released over the window, as a person does it.
    void ReleaseExtraButton(UINT message = WM_XBUTTONUP) {
        // SendMessage returns only after the window has handled the message, so callers can check
        // state and log right away. The button's number goes in the high word of wParam.
        EXPECT_EQ(SendMessageA(window, message, MAKEWPARAM(0, XBUTTON1), 0), 0);
    }
    std::string Rc() const { return plugin.Path("zonaro.rc"); }
    // Asks both sides: the host must list the window as docked, and Windows must name the slit as
    // its parent. The test for an existing slit window keeps a NULL parent from matching a NULL
    // slit.
    bool InSlit() const {
        std::vector<HWND> docked = HostDockedWindows();
        bool listed = false;
        for (HWND w : docked) listed = listed || w == window;
        return listed && HostSlitWindow() && GetParent(window) == HostSlitWindow();
    }
    // Gives screen coordinates, which GetWindowRect returns for child windows as well.
    POINT Place() const {
        RECT r;
        GetWindowRect(window, &r);
        return POINT{r.left, r.top};
    }
    // HTCAPTION makes Windows treat the window as a title bar, so it can be dragged; HTCLIENT does
    // not. The point sent is 0,0 although the window stands elsewhere, for instance at 40,30, so
    // the answer reflects the docking state and not the position.
    LRESULT HitTest() const { return SendMessageA(window, WM_NCHITTEST, 0, 0); }
};

TEST_F(DockingTest, DockThenUndockReturnsToTheSamePlace) {
    // A movedX of -1 means no move. In the second row the rc file says 40,30 and the window is
    // then moved to 200,150: docking has to store 200,150, and undocking has to return there and
    // not to the place of the start.
    struct Row { const char* name; int movedX, movedY; int x, y; } rows[] = {
        {"where it started", -1, -1, 40, 30},
        {"after a move", 200, 150, 200, 150},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        plugin.Close();
        Start({"zonaro.x: 40", "zonaro.y: 30", "zonaro.snapwindow: false", "zonaro.dockedtoslit: false"});
        // SWP_NOSIZE makes Windows ignore the zero width and height.
        if (r.movedX >= 0) SetWindowPos(window, NULL, r.movedX, r.movedY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_EQ(HitTest(), HTCAPTION);

        ReleaseExtraButton();
        EXPECT_TRUE(gState.settings.dockedToSlit);
        EXPECT_TRUE(InSlit());
        EXPECT_EQ(HitTest(), HTCLIENT);
        // Here and below, the fallback is a value the row does not expect, so a key missing from
        // the file fails the check instead of passing by chance.
        EXPECT_EQ(ReadInt(Rc().c_str(), "zonaro.x:", -1), r.x);
        EXPECT_EQ(ReadInt(Rc().c_str(), "zonaro.y:", -1), r.y);
        EXPECT_TRUE(ReadBool(Rc().c_str(), "zonaro.dockedtoslit:", false));
        // The whole log is compared, so an extra line, such as a slit update or a transparency
        // call, fails as well as a wrong order.
        EXPECT_EQ(HostEvents(), (std::vector<std::string>{"slit add", "status Zonaro -> Docked! (slit mode)"}));

        HostClearLog();
        ReleaseExtraButton();
        EXPECT_FALSE(gState.settings.dockedToSlit);
        EXPECT_FALSE(InSlit());
        EXPECT_EQ(GetParent(window), (HWND)NULL);
        // Windows leaves the WS_CHILD and WS_POPUP bits alone when a window changes its parent, so
        // the style is checked apart from GetParent.
        EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_POPUP);
        EXPECT_EQ(HitTest(), HTCAPTION);
        POINT p = Place();
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
        EXPECT_EQ(gState.settings.x, r.x);
        EXPECT_EQ(gState.settings.y, r.y);
        EXPECT_FALSE(ReadBool(Rc().c_str(), "zonaro.dockedtoslit:", true));
        // Index 0 means that leaving the slit is the first thing logged, before the status text.
        EXPECT_EQ(HostLogIndex("slit remove"), 0);
        EXPECT_EQ(HostLogCount("slit "), 1);   // undocking asks for no slit update
        EXPECT_TRUE(HostLogHas("status Zonaro -> Undocked! (plugin mode)"));
        EXPECT_EQ(HostEvents().back(), "status Zonaro -> Undocked! (plugin mode)");
    }
}

// Moves of the plugin window by MoveWindow, by the host log's length at the time.
std::vector<int> gMovesAt;
// Kept for forwarding and for restoring, as with InvalidateRect above.
void* gRealMoveWindow;
// Notes the log's length before forwarding, so the number tells how many lines existed when the
// move began.
BOOL WINAPI RecordingMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    if (window && window == gState.pluginWindow) gMovesAt.push_back((int)HostEvents().size());
    return ((BOOL(WINAPI*)(HWND, int, int, int, int, BOOL))gRealMoveWindow)(window, x, y, width, height, repaint);
}

// Undocking lays the window out first and only then gives it its alpha again.
TEST_F(DockingTest, OpaqueWhileDockedAndTheAlphaAgainAfterwards) {
    // The field shown is the alpha expected on the floating window, with 0 for none. Only the low
    // 8 bits of the setting count: 300 is 256 + 44 and gives 44, while 200 fits and stays 200. The
    // row with the old system expects the same log as the first one, so the host is asked for
    // transparency there too.
    struct Row {
        const char* name;
        bool oldSystem;
        const char* transparency;
        const char* alpha;
        int shown;
        std::vector<std::string> dock, undock;
    } rows[] = {
        {"transparency on", false, "true", "300", 44,
         {"transparency 255", "slit add", "status Zonaro -> Docked! (slit mode)"},
         {"slit remove", "transparency 44", "status Zonaro -> Undocked! (plugin mode)"}},
        {"transparency on, an alpha of 8 bits", false, "true", "200", 200,
         {"transparency 255", "slit add", "status Zonaro -> Docked! (slit mode)"},
         {"slit remove", "transparency 200", "status Zonaro -> Undocked! (plugin mode)"}},
        {"transparency on, unsupported system", true, "true", "300", 44,
         {"transparency 255", "slit add", "status Zonaro -> Docked! (slit mode)"},
         {"slit remove", "transparency 44", "status Zonaro -> Undocked! (plugin mode)"}},
        {"transparency off", false, "false", "300", 0,
         {"slit add", "status Zonaro -> Docked! (slit mode)"},
         {"slit remove", "status Zonaro -> Undocked! (plugin mode)"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        plugin.Close();
        // These strings are named variables because Start takes plain pointers, which have to stay
        // valid during the call.
        std::string transparency = std::string("zonaro.transparency: ") + r.transparency;
        std::string alpha = std::string("zonaro.transparency.alpha: ") + r.alpha;
        Start({"zonaro.x: 40", "zonaro.y: 30", transparency.c_str(), alpha.c_str()}, true,
              THROUGH_BEGIN_PLUGIN_EX, r.oldSystem);
        EXPECT_EQ(gState.transparencySupported, !r.oldSystem);

        ReleaseExtraButton();
        EXPECT_EQ(HostEvents(), r.dock);
        // Docked means opaque whatever the settings say, so the layered style must be gone even in
        // the rows with transparency on.
        EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED);

        HostClearLog();
        gMovesAt.clear();
        // Installed after docking, so moves made by the start or by docking do not count towards
        // the single move expected from undocking.
        gRealMoveWindow = ReplaceImport("user32.dll", "MoveWindow", (void*)RecordingMoveWindow);
        ASSERT_NE(gRealMoveWindow, nullptr);
        ReleaseExtraButton();
        ReplaceImport("user32.dll", "MoveWindow", gRealMoveWindow);
        EXPECT_EQ(HostEvents(), r.undock);
        ASSERT_EQ(gMovesAt.size(), 1u);
        if (r.shown) {
            // Undocking logs the slit removal at index 0 and the transparency at index 1. A move
            // noted at length 0 or 1 came before the transparency line; a 2 would mean that the
            // alpha was set first.
            EXPECT_LE(gMovesAt[0], HostLogIndex("transparency "));
        }
        BYTE alphaShown = 0;
        // The call fails on a window without layered attributes, which is the expected outcome
        // when transparency is off.
        bool layered = GetLayeredWindowAttributes(window, NULL, &alphaShown, NULL) != FALSE;
        EXPECT_EQ(layered, r.shown != 0);
        if (layered) {
            EXPECT_EQ(alphaShown, r.shown);
        }
    }
}

TEST_F(DockingTest, UndockingWithoutAStoredPositionUsesOneThenTheScreen) {
    // Each coordinate is handled on its own: a missing one becomes 1, and one too large is pulled
    // back until the window touches the screen's edge. On a screen 1920 wide, a window 72 wide
    // asked to stand at 99999 lands at 1848. Where farX or farY is set, the 0 in wantX or wantY is
    // not used.
    struct Row { const char* name; const char* x; const char* y; bool farX, farY; int wantX, wantY; } rows[] = {
        {"neither stored", nullptr, nullptr, false, false, 1, 1},
        {"x far right, no y", "zonaro.x: 99999", nullptr, true, false, 0, 1},
        {"no x, y far down", nullptr, "zonaro.y: 99999", false, true, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        plugin.Close();
        Start({"zonaro.dockedtoslit: true", "zonaro.snapwindow: false"});
        ASSERT_TRUE(InSlit());
        std::vector<const char*> lines = {"zonaro.dockedtoslit: true"};
        if (r.x) lines.push_back(r.x);
        if (r.y) lines.push_back(r.y);
        std::string text;
        for (const char* line : lines) text += std::string(line) + "\r\n";
        // The rc file is replaced while the plugin is docked and running. The positions expected
        // below come from this text, so undocking has to read the file anew and not rely on values
        // from the start.
        ASSERT_TRUE(plugin.WriteRc(text));

        ReleaseExtraButton();
        ASSERT_FALSE(InSlit());
        // Read after undocking, so the window size used for the limit is that of the floating
        // layout.
        const DisplayStyle& s = gState.style;
        int wantX = r.farX ? s.screenWidth - s.windowWidth : r.wantX;
        int wantY = r.farY ? s.screenHeight - s.windowHeight : r.wantY;
        POINT p = Place();
        EXPECT_EQ(p.x, wantX);
        EXPECT_EQ(p.y, wantY);
        EXPECT_EQ(gState.settings.x, wantX);
        EXPECT_EQ(gState.settings.y, wantY);
    }
}

TEST_F(DockingTest, WithoutASlitTheStateStillTogglesIsWrittenAndAnnounced) {
    // The host has a slit, but the plugin was not given it.
    Start({"zonaro.x: 40", "zonaro.y: 30", "zonaro.snapwindow: false"}, true, THROUGH_BEGIN_PLUGIN);
    ASSERT_FALSE(gState.slitAvailable);
    // The rows build on each other: the plugin starts floating, the first toggle docks it and the
    // second undocks it again.
    struct Row { bool docked; const char* status; LRESULT hitTest; } rows[] = {
        {true, "status Zonaro -> Docked! (slit mode)", HTCLIENT},
        {false, "status Zonaro -> Undocked! (plugin mode)", HTCAPTION},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        HostClearLog();
        StartWatching();
        ToggleDocking();   // what the "ToggleDockedToSlit" command does, with or without a slit
        StopWatching();
        EXPECT_EQ(gState.settings.dockedToSlit, r.docked);
        // The fallback is the opposite of the expected value, so this passes only if the key was
        // really written.
        EXPECT_EQ(ReadBool(Rc().c_str(), "zonaro.dockedtoslit:", !r.docked), r.docked);
        EXPECT_EQ(HostEvents(), std::vector<std::string>{r.status});
        // The log shows what the host took note of; the hook also shows that no slit message was
        // even sent to a window of this thread.
        EXPECT_EQ(gWatch.slitMessages, 0);
        EXPECT_TRUE(HostDockedWindows().empty());
        EXPECT_EQ(GetParent(window), (HWND)NULL);
        POINT p = Place();
        EXPECT_EQ(p.x, 40);
        EXPECT_EQ(p.y, 30);
        // The answer follows the dockedToSlit setting and not the real parent: the window reports
        // HTCLIENT here although it never entered a slit.
        EXPECT_EQ(HitTest(), r.hitTest);
    }
    EXPECT_EQ(ReadInt(Rc().c_str(), "zonaro.x:", -1), 40);
}

TEST_F(DockingTest, StyleChangeWhileDockedRelaysOutThenUpdatesTheSlitThenRepaints) {
    struct Row { const char* name; bool docked; } rows[] = {{"docked", true}, {"floating", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        plugin.Close();
        Start({"zonaro.x: 40", "zonaro.y: 30", "zonaro.snapwindow: false",
               r.docked ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false"});
        ASSERT_EQ(InSlit(), r.docked);
        RECT before;
        GetWindowRect(window, &before);
        // Guards the test itself: if the height were 41 already, the check after the style change
        // would prove nothing.
        ASSERT_NE(before.bottom - before.top, 41);
        ASSERT_TRUE(plugin.WriteFile("new.style", "borderWidth: 4\r\n"));
        HostSetStylePath(plugin.Path("new.style").c_str());

        gRepaintsAt.clear();
        // The recorder and the hook cover just the reconfigure call, so repaints from the start
        // are not counted.
        gRealInvalidateRect = ReplaceImport("user32.dll", "InvalidateRect", (void*)RecordingInvalidateRect);
        ASSERT_NE(gRealInvalidateRect, nullptr);
        StartWatching();
        HostReconfigure();
        StopWatching();
        ReplaceImport("user32.dll", "InvalidateRect", gRealInvalidateRect);

        RECT after;
        GetWindowRect(window, &after);
        EXPECT_EQ(after.bottom - after.top, 41);
        // Exactly one whole-window repaint is expected in both rows, and the element read below
        // exists only if this holds.
        ASSERT_EQ(gRepaintsAt.size(), 1u);
        if (r.docked) {
            EXPECT_EQ(HostLogCount("slit update"), 1);
            EXPECT_EQ(gWatch.heightAtSlitUpdate, 41);      // laid out before the slit places it
            // Being strictly greater needs at least one log line between the two moments, so a
            // repaint requested before the slit was asked to update would fail.
            EXPECT_GT(gRepaintsAt[0], gWatch.slitUpdateAt);  // and repainted after
            EXPECT_TRUE(InSlit());
            RECT slit;
            GetWindowRect(HostSlitWindow(), &slit);
            // The slit has taken the new height as well, so the update reached it with the final
            // size.
            EXPECT_EQ(slit.bottom - slit.top, 41);
        } else {
            EXPECT_EQ(HostLogCount("slit "), 0);
            EXPECT_EQ(after.left, 40);
            EXPECT_EQ(after.top, 30);
        }
    }
}

TEST_F(DockingTest, ExtraButtonReleaseDocksOnlyWithASlit) {
    // Only the release acts, whether it comes from the client area or from the frame. In the row
    // without a slit the host does have one, but the plugin is started through the entry that does
    // not hand it over.
    struct Row { const char* name; bool withSlit; StartExport how; UINT message; bool docks; } rows[] = {
        {"client release, slit", true, THROUGH_BEGIN_PLUGIN_EX, WM_XBUTTONUP, true},
        {"frame release, slit", true, THROUGH_BEGIN_PLUGIN_EX, WM_NCXBUTTONUP, true},
        {"press only, slit", true, THROUGH_BEGIN_PLUGIN_EX, WM_XBUTTONDOWN, false},
        {"client release, no slit", true, THROUGH_BEGIN_PLUGIN, WM_XBUTTONUP, false},
        {"frame press, slit", true, THROUGH_BEGIN_PLUGIN_EX, WM_NCXBUTTONDOWN, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        plugin.Close();
        Start({"zonaro.x: 40", "zonaro.y: 30"}, r.withSlit, r.how);
        // Kept as text, so a button that must do nothing is also shown not to rewrite the file,
        // not even with equal values.
        std::string rcBefore = plugin.ReadFile("zonaro.rc");
        StartWatching();
        ReleaseExtraButton(r.message);
        StopWatching();
        EXPECT_EQ(gState.settings.dockedToSlit, r.docks);
        EXPECT_EQ(InSlit(), r.docks);
        // Docking sends a single slit message, the add. An update following it would make this 2.
        EXPECT_EQ(gWatch.slitMessages, r.docks ? 1 : 0);
        EXPECT_EQ(HostLogHas("status Zonaro -> Docked! (slit mode)"), r.docks);
        if (!r.docks) {
            EXPECT_EQ(plugin.ReadFile("zonaro.rc"), rcBefore);
            EXPECT_TRUE(HostEvents().empty());
        }
    }
}

}  // namespace
