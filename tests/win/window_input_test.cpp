// Input through real messages to the real plugin window: clicks, wheel, timers, moves, display and host changes.
#include "clock/zone_time.h"
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <string>
#include <time.h>

// Drives the plugin window by sending it Windows messages, then checks the shared gState, the
// window's rectangle and update region, the saved rc file and the host log. Each test begins with
// Start or StartFloating, which write the settings, start the plugin and store the window handle
// that later steps need. SendMessageA returns after the message is handled, so results can be
// checked on the next line. Tests fake a docked window or an empty list by setting the gState
// flag, and put it back afterwards. The order London, Berlin, Tokyo below fixes which neighbour
// each test expects, wrapping at both ends.
static const char* const kZones =
    "*WorldTime London + 0 EU\r\n"
    "*WorldTime Berlin + 1 EU\r\n"
    "*WorldTime Tokyo + 9 JP\r\n";

// Copes with a null current entry, so a comparison fails with "(none)" in its message instead of
// crashing.
static std::string CurrentName() {
    return gState.list.current ? gState.list.current->name : "(none)";
}

// Sets the current entry directly, with no message to the window. ASSERT_NE leaves this helper
// alone on failure, so the calling test carries on with a null current entry.
static void Select(const char* name) {
    gState.list.current = FindEntry(&gState.list, name);
    ASSERT_NE(gState.list.current, nullptr) << name;
}

class WindowInputTest : public ::testing::Test {
protected:
    PluginCase plugin;
    HWND window = NULL;

    // Both files must be written before plugin.Start, so that start-up finds them. A failed ASSERT
    // returns from Start but does not stop the test body that called it.
    void Start(std::initializer_list<const char*> rcLines, const char* zones = kZones,
               bool withSlit = false) {
        plugin.options.withSlit = withSlit;
        plugin.Open();
        ASSERT_TRUE(plugin.WriteRc(RcText(rcLines)));
        ASSERT_TRUE(plugin.WriteIni(zones));
        ASSERT_EQ(plugin.Start(withSlit ? THROUGH_BEGIN_PLUGIN_EX : THROUGH_BEGIN_PLUGIN), 0);
        window = gState.pluginWindow;
        ASSERT_TRUE(IsWindow(window));
        // Messages left from start-up are handled first and the log is cleared after them, so
        // later log checks see what the test itself caused.
        HostPump(20);
        HostClearLog();
    }
    // Snapping is off so that positions stay as given, and autocycle is off so that the entry
    // changes by the test's own messages.
    void StartFloating() {
        Start({"zonaro.x: 20", "zonaro.y: 20", "zonaro.snapwindow: false", "zonaro.autocycle: false",
               "zonaro.selected: London"});
    }
    std::string Rc() const { return plugin.ReadFile("zonaro.rc"); }
    // The update region shows whether a repaint was asked for since the last ForgetRepaints.
    void ForgetRepaints() const { ValidateRect(window, NULL); }
    // Reads the region without erasing or validating it, so it can be asked repeatedly. A paint
    // would empty the region, so check before pumping messages.
    bool RepaintAsked() const { return GetUpdateRect(window, NULL, FALSE) != FALSE; }
};

TEST_F(WindowInputTest, DoubleClickOnTheLastEntrySelectsTheFirstAndAnnouncesIt) {
    StartFloating();
    // A floating window reports its area as caption, so a real double click arrives as the
    // non-client message; a docked one gets the client message. Both must act alike.
    for (UINT message : {WM_LBUTTONDBLCLK, WM_NCLBUTTONDBLCLK}) {
        SCOPED_TRACE(message);
        Select("Tokyo");
        // Cleared for each message kind, so the second pass cannot succeed on lines logged by the
        // first.
        HostClearLog();
        ForgetRepaints();
        EXPECT_EQ(SendMessageA(window, message, message == WM_NCLBUTTONDBLCLK ? HTCAPTION : 0, 0), 0);
        EXPECT_EQ(CurrentName(), "London");
        EXPECT_TRUE(RepaintAsked());
        EXPECT_NE(Rc().find("zonaro.selected: London"), std::string::npos) << Rc();
        EXPECT_TRUE(HostLogHas("status Zonaro -> London selected!"));

        // The second click goes from London to Berlin, an ordinary step without the wrap. It
        // passes 0 as wParam for both kinds, so the hit code must not matter.
        ForgetRepaints();
        SendMessageA(window, message, 0, 0);
        EXPECT_EQ(CurrentName(), "Berlin");
        EXPECT_TRUE(RepaintAsked());
        // StartFloating wrote London as the selected entry, so in the first pass Berlin can come
        // from nothing but this click's save.
        EXPECT_NE(Rc().find("zonaro.selected: Berlin"), std::string::npos) << Rc();
        EXPECT_TRUE(HostLogHas("status Zonaro -> Berlin selected!"));
    }
}

// With a single entry, the next one after the last is the same entry. The click must still
// repaint, save and announce it, even though the selection does not change.
TEST_F(WindowInputTest, DoubleClickWithOneEntryReselectsIt) {
    Start({"zonaro.snapwindow: false"}, "*WorldTime Solo + 2 EU\r\n");
    ForgetRepaints();
    SendMessageA(window, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_EQ(CurrentName(), "Solo");
    EXPECT_TRUE(RepaintAsked());
    EXPECT_NE(Rc().find("zonaro.selected: Solo"), std::string::npos);
    EXPECT_TRUE(HostLogHas("status Zonaro -> Solo selected!"));
}

TEST_F(WindowInputTest, WheelMovesOneEntryEachWayAndWritesNothing) {
    StartFloating();
    // One notch is 120, so -960 is eight notches in one message and still moves a single entry.
    // The extremes -32768 and 32767 are the limits of the signed 16-bit delta.
    struct Row { const char* from; short delta; const char* to; } rows[] = {
        {"Tokyo", -120, "London"},      // toward the user: next, wrapping to the first
        {"London", -32768, "Berlin"},
        {"London", -960, "Berlin"},     // however far, one entry
        {"London", 120, "Tokyo"},       // away from the user: previous, wrapping to the last
        {"Berlin", 0, "London"},        // no rotation counts as away
        {"Tokyo", 32767, "Berlin"}};
    std::string rcBefore = Rc();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.from) + " " + std::to_string(r.delta));
        Select(r.from);
        ForgetRepaints();
        // The delta travels in the high word of wParam. The cast to WORD keeps its bits, so -120
        // is sent as 65416 and must be read back as a signed short.
        EXPECT_EQ(SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)r.delta), MAKELPARAM(30, 30)), 0);
        EXPECT_EQ(CurrentName(), r.to);
        EXPECT_TRUE(RepaintAsked());
    }
    // Unlike a double click, turning the wheel neither saves the selection nor announces it.
    EXPECT_EQ(Rc(), rcBefore);
    EXPECT_EQ(HostLogCount("status "), 0);
}

TEST_F(WindowInputTest, TimersCycleAndIgnoreUnknownIds) {
    StartFloating();
    std::string rcBefore = Rc();
    // Timer 77 belongs to nothing here and must change nothing. The last two rows set listEmpty
    // while the entries still exist, so it is the flag, not a missing list, that has to stop the
    // handler.
    struct Row { WPARAM timer; bool listEmpty; const char* from; const char* to; bool repaints; } rows[] = {
        {CYCLE_TIMER, false, "Tokyo", "London", true},
        {CYCLE_TIMER, false, "London", "Berlin", true},
        {77, false, "Berlin", "Berlin", false},
        {CYCLE_TIMER, true, "Berlin", "Berlin", false},   // idle while the list is being rebuilt
        {CLOCK_TIMER, true, "Berlin", "Berlin", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.timer) + (r.listEmpty ? " empty" : ""));
        Select(r.from);
        gState.listEmpty = r.listEmpty;
        ForgetRepaints();
        EXPECT_EQ(SendMessageA(window, WM_TIMER, r.timer, 0), 0);
        EXPECT_EQ(CurrentName(), r.to);
        EXPECT_EQ(RepaintAsked(), r.repaints);
        // Put back after the checks, so the flag cannot leak into the next row or into the
        // fixture's teardown.
        gState.listEmpty = false;
    }
    EXPECT_EQ(Rc(), rcBefore);
    EXPECT_EQ(HostLogCount("status "), 0);
}

// A forced clock tick through the window fills every zone's text; while the list is being
// rebuilt it computes nothing and keeps the refresh pending.
TEST_F(WindowInputTest, ClockTickFillsEveryTimeTextUnlessTheListIsEmpty) {
    StartFloating();
    KillTimer(window, CLOCK_TIMER);   // only the ticks sent here
    // Blank texts prove that whatever is found later was written by a tick sent below.
    for (WorldTimeEntry* e = gState.list.head; e; e = e->next) e->timeText[0] = '\0';
    gState.forceRefresh = true;       // as start-up leaves it
    // The empty pass must come first: it has to leave forceRefresh set, and the second pass then
    // uses that same pending refresh. In the other order the refresh would already be spent.
    for (bool listEmpty : {true, false}) {
        SCOPED_TRACE(listEmpty ? "list empty" : "entries");
        gState.listEmpty = listEmpty;
        time_t before = time(NULL);
        EXPECT_EQ(SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0), 0);
        time_t after = time(NULL);
        gState.listEmpty = false;
        // Expected to be true after the empty pass and false after the normal one, so the loop
        // variable serves as the expected value.
        EXPECT_EQ(gState.forceRefresh, listEmpty);
        for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) {
            SCOPED_TRACE(e->name);
            if (listEmpty) {
                EXPECT_STREQ(e->timeText, "");
                continue;
            }
            char early[TEXT_SIZE], late[TEXT_SIZE];
            // gmtime returns a pointer to storage that later calls reuse, so the struct is copied
            // out.
            struct tm utc = *gmtime(&before);
            FormatZoneTime(&utc, e->ahead, e->hours, e->minutes, e->location,
                           gState.settings.twelveHourDisplay, early, sizeof early);
            utc = *gmtime(&after);
            FormatZoneTime(&utc, e->ahead, e->hours, e->minutes, e->location,
                           gState.settings.twelveHourDisplay, late, sizeof late);
            // The clock may turn over while the tick runs. If the time is 11:59:59 before and
            // 12:00:00 after, either text is right, so both are accepted.
            EXPECT_TRUE(strcmp(e->timeText, early) == 0 || strcmp(e->timeText, late) == 0)
                << e->timeText << " not " << early;
        }
    }
}

TEST_F(WindowInputTest, EmptyListIgnoresClicksAndWheel) {
    // The ini holds no zone line, so start-up itself sets listEmpty and there is no current entry.
    // Every handler below has to cope with that null pointer.
    Start({"zonaro.snapwindow: false"}, "! nothing here\r\n");
    ASSERT_TRUE(gState.listEmpty);
    std::string rcBefore = Rc();
    SendMessageA(window, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), 0);
    SendMessageA(window, WM_TIMER, CYCLE_TIMER, 0);
    SendMessageA(window, WM_TIMER, CLOCK_TIMER, 0);
    EXPECT_EQ(gState.list.current, nullptr);
    EXPECT_EQ(Rc(), rcBefore);
    EXPECT_EQ(HostLogCount("status "), 0);
}

// HTCAPTION lets Windows drag the window by any point, while HTCLIENT stops such dragging. The
// point 25,25 lies just inside the window placed at 20,20.
TEST_F(WindowInputTest, HitTestFollowsTheDockedState) {
    StartFloating();
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(25, 25)), HTCAPTION);
    gState.settings.dockedToSlit = true;
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(25, 25)), HTCLIENT);
    gState.settings.dockedToSlit = false;
}

TEST_F(WindowInputTest, MovesAreTrackedAndSnappedOnlyWhileVisible) {
    Start({"zonaro.x: 200", "zonaro.y: 200", "zonaro.snapwindow: true", "zonaro.autocycle: false"});
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // The rows run in order on one window, and each position differs from the one before, so every
    // SetWindowPos is a real move. The last row leaves x at -30000, which the docked check below
    // relies on.
    struct Row { bool visible; int x, y, outX, outY; } rows[] = {
        {true, 6, 300, 0, 300},           // within 10 pixels of the left edge
        {true, 300, 300, 300, 300},       // far from every edge
        {false, 6, 300, 6, 300},          // hidden: not snapped, still tracked
        {true, -30000, 30000, -30000, 30000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + (r.visible ? "" : " hidden"));
        ShowWindow(window, r.visible ? SW_SHOWNOACTIVATE : SW_HIDE);
        // SWP_NOSIZE makes Windows ignore the two zeros given as width and height.
        SetWindowPos(window, NULL, r.x, r.y, 0, 0, flags);
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, r.outX);
        EXPECT_EQ(rect.top, r.outY);
        EXPECT_EQ(gState.settings.x, r.outX);
        EXPECT_EQ(gState.settings.y, r.outY);
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Docked: neither snapped nor tracked.
    gState.settings.dockedToSlit = true;
    // At x 4 a floating window would snap to 0. Staying at 4 shows that snapping is off, and
    // settings.x still holding -30000 shows that tracking is off too.
    SetWindowPos(window, NULL, 4, 300, 0, 0, flags);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 4);
    EXPECT_EQ(gState.settings.x, -30000);
    gState.settings.dockedToSlit = false;
    EXPECT_EQ(Rc().find("zonaro.x: 6"), std::string::npos);   // memory only
}

TEST_F(WindowInputTest, ExtremePositionRecordsAreTakenAsTheyCome) {
    Start({"zonaro.x: 200", "zonaro.y: 200", "zonaro.snapwindow: true", "zonaro.autocycle: false"});
    struct Row { int x, y; } rows[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        // The record is sent by hand instead of through SetWindowPos, so Windows has no chance to
        // adjust the numbers. INT_MAX plus the width of 72 does not fit in an int, which makes
        // these rows a test of the edge arithmetic.
        WINDOWPOS position = {window, NULL, r.x, r.y, 72, 35, SWP_NOZORDER};
        EXPECT_EQ(SendMessageA(window, WM_WINDOWPOSCHANGING, 0, (LPARAM)&position), 0);
        // Far from every edge: snapping leaves them as they are.
        EXPECT_EQ(position.x, r.x);
        EXPECT_EQ(position.y, r.y);
        EXPECT_EQ(SendMessageA(window, WM_WINDOWPOSCHANGED, 0, (LPARAM)&position), 0);
        EXPECT_EQ(gState.settings.x, r.x);
        EXPECT_EQ(gState.settings.y, r.y);
    }
}

TEST_F(WindowInputTest, DisplayChangeReanchorsAFloatingWindow) {
    Start({"zonaro.x: 700", "zonaro.y: 10", "zonaro.snapwindow: false", "zonaro.autocycle: false"});
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The expected positions in the table hold for a 1024 by 768 screen, so the test stops on any
    // other size.
    ASSERT_EQ(screenWidth, 1024);
    ASSERT_EQ(screenHeight, 768);
    // Going from 800x600 to 1024x768 adds 224 across and 168 down. A coordinate past half the old
    // size keeps its distance from the far edge: 700 becomes 924 and 301 becomes 469. One at or
    // below half stays, so 400 is kept while 401 becomes 625. Each axis is decided by itself, as
    // -50,500 becoming -50,668 shows.
    struct Row { int x, y, outX, outY; } rows[] = {
        {700, 10, 924, 10}, {400, 300, 400, 300}, {401, 301, 625, 469}, {-50, 500, -50, 668}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        SetWindowPos(window, NULL, r.x, r.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_EQ(gState.settings.x, r.x);
        // The old size is planted again for every row, because handling the message overwrites it
        // with the new one.
        gState.style.screenWidth = 800;
        gState.style.screenHeight = 600;
        EXPECT_EQ(SendMessageA(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)), 0);
        EXPECT_EQ(gState.style.screenWidth, 1024);
        EXPECT_EQ(gState.style.screenHeight, 768);
        EXPECT_EQ(gState.settings.x, r.outX);
        EXPECT_EQ(gState.settings.y, r.outY);
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, r.outX);
        EXPECT_EQ(rect.top, r.outY);
    }
}

TEST_F(WindowInputTest, DisplayChangeWhileDockedChangesNothing) {
    Start({"zonaro.x: 700", "zonaro.y: 10", "zonaro.snapwindow: false"});
    // The same x of 700 would move to 924 if the window were floating. Docked, even the stored
    // screen size must keep its old values.
    gState.settings.dockedToSlit = true;
    gState.style.screenWidth = 800;
    gState.style.screenHeight = 600;
    SendMessageA(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
    EXPECT_EQ(gState.style.screenWidth, 800);
    EXPECT_EQ(gState.style.screenHeight, 600);
    EXPECT_EQ(gState.settings.x, 700);
    gState.settings.dockedToSlit = false;
}

TEST_F(WindowInputTest, CloseLeavesTheWindowAndOtherMessagesGoToTheDefault) {
    StartFloating();
    // Default processing of WM_CLOSE would destroy the window, so the plugin has to answer the
    // message itself.
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    // Gives anything the message may have posted time to run before the window is checked.
    HostPump(20);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    // WM_SETTEXT is not the plugin's: the default processing stores the text.
    EXPECT_TRUE(SendMessageA(window, WM_SETTEXT, 0, (LPARAM)"clock"));
    char text[16] = "";
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "clock");
}

TEST_F(WindowInputTest, ExtraButtonWithoutSlitDoesNothing) {
    StartFloating();
    std::string rcBefore = Rc();
    // Presses and releases are sent in both client and non-client form. The button's number goes
    // in the high word of wParam.
    for (UINT message : {WM_XBUTTONUP, WM_NCXBUTTONUP, WM_XBUTTONDOWN, WM_NCXBUTTONDOWN}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(SendMessageA(window, message, MAKEWPARAM(0, XBUTTON1), 0), 0);
        EXPECT_FALSE(gState.settings.dockedToSlit);
    }
    EXPECT_EQ(Rc(), rcBefore);
    EXPECT_TRUE(HostEvents().empty());
}

TEST_F(WindowInputTest, ReconfigureLaysTheWindowOutAgainAndRepaints) {
    Start({"zonaro.x: 20", "zonaro.y: 20", "zonaro.snapwindow: false"}, kZones, true);
    // Each row ends with the same border width and thus the same height of 41. The second row
    // changes no size, yet must still repaint.
    struct Row { const char* style; bool docked; int slitUpdates; } rows[] = {
        {"borderWidth: 4\r\n", false, 0},                            // a new size
        {"borderWidth: 4\r\ntoolbar.color: #123456\r\n", false, 0},  // new colours only: nothing moves
        {"borderWidth: 4\r\n", true, 1}};   // docked: the slit is asked to place it again
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.style) + (r.docked ? " docked" : ""));
        ASSERT_TRUE(plugin.WriteFile("new.style", r.style));
        // The host must name the new style before HOST_RECONFIGURE is sent, since the message
        // itself carries no path.
        HostSetStylePath(plugin.Path("new.style").c_str());
        gState.settings.dockedToSlit = r.docked;
        // Cleared for each row, so the slit update count covers one reconfigure alone.
        HostClearLog();
        ForgetRepaints();
        EXPECT_EQ(SendMessageA(window, HOST_RECONFIGURE, 0, 0), 0);
        gState.settings.dockedToSlit = false;
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.bottom - rect.top, 41);
        EXPECT_EQ(rect.right - rect.left, gState.style.windowWidth);
        EXPECT_EQ(HostLogCount("slit update"), r.slitUpdates);
        EXPECT_TRUE(RepaintAsked());
    }
}
