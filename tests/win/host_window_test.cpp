// The stand-in host's window side against real windows, messages, menus and message boxes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "host/quarn_api.h"
#include "minihost/harness.h"
#include "tests/win/support/resource_count.h"

namespace {

const UINT kReconfigureAndBroadcast[] = {HOST_RECONFIGURE, HOST_BROADCAST, 0};
const UINT kReconfigureOnly[] = {HOST_RECONFIGURE, 0};

// A window that remembers the host messages it received.
struct Received {
    std::vector<std::string> broadcasts;
    int reconfigures = 0;
};

// The window's user data points to its Received, and is null until MakeWindow has stored it, so
// messages sent during creation fall through to the default handler. The record is touched for the
// two host messages alone. That matters at the end: a test's local records are gone before
// TearDown destroys the windows, and the ordinary destruction messages never follow the pointer.
LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Received* got = (Received*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (got && message == HOST_BROADCAST) {
        // Pushing into a vector of strings copies the text, so the record does not depend on how
        // long the sender keeps its buffer.
        got->broadcasts.push_back((const char*)lParam);
        return 0;
    }
    if (got && message == HOST_RECONFIGURE) {
        ++got->reconfigures;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test a running host with a slit and a known version and style path, plus receiver
// windows that are cleaned up afterwards. Tests may compare the whole log from their first action,
// since creating receivers adds nothing to it.
class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc;
        // Clears the fields not set below; leftover stack values in the extra-byte counts or
        // handles would make registration fail or behave oddly.
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = ReceiverProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "HostTestReceiver";
        RegisterClassA(&wc);
        HostOptions options;
        options.version = "Quarn test 1.0";
        options.stylePath = "C:\\styles\\test.style";
        options.withSlit = true;
        HostStart(options);
    }

    void TearDown() override
    {
        // Windows go first because Windows refuses to unregister a class while a window of it
        // exists, and the next test registers the same name again. A test that destroys a window
        // itself must also take it out of this list.
        for (HWND w : windows) DestroyWindow(w);
        HostStop();
        UnregisterClassA("HostTestReceiver", GetModuleHandleA(NULL));
    }

    // Creates a hidden, borderless top-level window, so width and height are its exact outer size,
    // which the slit test relies on. The caller keeps ownership of the Received, which must
    // outlive any host message sent to the window.
    HWND MakeWindow(Received* got, int width = 60, int height = 20)
    {
        HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, "HostTestReceiver", "", WS_POPUP, 100, 100, width, height, NULL,
                                 NULL, GetModuleHandleA(NULL), NULL);
        SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)got);
        windows.push_back(w);
        return w;
    }

    // Handles that TearDown still has to destroy, in order of creation.
    std::vector<HWND> windows;
};

TEST_F(HostWindowTest, AnswersWithTheGivenIdentity)
{
    EXPECT_EQ(HostWindow(), GetQNWnd());
    EXPECT_TRUE(IsWindow(GetQNWnd()));
    EXPECT_STREQ("Quarn test 1.0", GetQNVersion());
    EXPECT_STREQ("C:\\styles\\test.style", stylePath(NULL));
    // The path can change while the host runs, and the next call to stylePath must already give
    // the new one.
    HostSetStylePath("C:\\styles\\other.style");
    EXPECT_STREQ("C:\\styles\\other.style", stylePath(NULL));
}

TEST_F(HostWindowTest, BroadcastsReachOnlyThoseSubscribedToThem)
{
    Received both, reconfigureOnly, none;
    HWND a = MakeWindow(&both);
    HWND b = MakeWindow(&reconfigureOnly);
    // Never subscribes, so it shows that the host does not simply send to all windows of the
    // thread.
    MakeWindow(&none);
    SendMessageA(GetQNWnd(), HOST_SUBSCRIBE, (WPARAM)a, (LPARAM)kReconfigureAndBroadcast);
    SendMessageA(GetQNWnd(), HOST_SUBSCRIBE, (WPARAM)b, (LPARAM)kReconfigureOnly);
    // The log writes the list as numbers with its closing zero: 10103 is HOST_RECONFIGURE and
    // 10901 is HOST_BROADCAST, as the shorter list on the next line confirms.
    EXPECT_TRUE(HostLogHas("subscribe 10103,10901,0"));
    EXPECT_TRUE(HostLogHas("subscribe 10103,0"));
    EXPECT_EQ((std::vector<HWND>{a, b}), HostSubscribers());

    HostBroadcast("@Test One");
    HostReconfigure();
    EXPECT_EQ(std::vector<std::string>{"@Test One"}, both.broadcasts);
    EXPECT_TRUE(reconfigureOnly.broadcasts.empty());
    EXPECT_TRUE(none.broadcasts.empty());
    EXPECT_EQ(1, both.reconfigures);
    EXPECT_EQ(1, reconfigureOnly.reconfigures);
    EXPECT_EQ(0, none.reconfigures);
    EXPECT_TRUE(HostLogHas("broadcast @Test One"));

    // Removing both messages leaves the window with no subscription, so it must drop out of
    // HostSubscribers as well as stop receiving.
    SendMessageA(GetQNWnd(), HOST_UNSUBSCRIBE, (WPARAM)a, (LPARAM)kReconfigureAndBroadcast);
    EXPECT_TRUE(HostLogHas("unsubscribe 10103,10901,0"));
    EXPECT_EQ(std::vector<HWND>{b}, HostSubscribers());
    HostBroadcast("@Test Two");
    // Still the one broadcast from before; the second text did not arrive.
    EXPECT_EQ(1u, both.broadcasts.size());
}

TEST_F(HostWindowTest, UnsubscribingPartOfTheListKeepsTheRest)
{
    Received got;
    HWND a = MakeWindow(&got);
    SendMessageA(GetQNWnd(), HOST_SUBSCRIBE, (WPARAM)a, (LPARAM)kReconfigureAndBroadcast);
    // Takes away one of two subscribed messages. The window must stay a subscriber for the other,
    // so the broadcast arrives and the reconfigure count stays at 0.
    SendMessageA(GetQNWnd(), HOST_UNSUBSCRIBE, (WPARAM)a, (LPARAM)kReconfigureOnly);
    HostBroadcast("@Still Here");
    HostReconfigure();
    EXPECT_EQ(std::vector<std::string>{"@Still Here"}, got.broadcasts);
    EXPECT_EQ(0, got.reconfigures);
}

TEST_F(HostWindowTest, StatusTextIsLoggedAndShown)
{
    SendMessageA(GetQNWnd(), HOST_STATUSTEXT, 0, (LPARAM) "Zonaro -> Docked! (slit mode)");
    EXPECT_TRUE(HostLogHas("status Zonaro -> Docked! (slit mode)"));
    char title[128];
    // The status text doubles as the host window's title, which lets it be read back with an
    // ordinary window call.
    GetWindowTextA(GetQNWnd(), title, sizeof title);
    EXPECT_STREQ("Zonaro -> Docked! (slit mode)", title);
}

TEST_F(HostWindowTest, SlitTakesStacksAndGivesBackRealWindows)
{
    Received unused;
    HWND first = MakeWindow(&unused, 80, 30);
    HWND second = MakeWindow(&unused, 50, 20);
    // Shown before docking, while the second window stays hidden, so that HostSlitAddSawVisible
    // has to give a different answer for each add.
    ShowWindow(first, SW_SHOWNOACTIVATE);
    HWND slit = HostSlitWindow();
    ASSERT_TRUE(IsWindow(slit));

    SendMessageA(slit, SLIT_ADD, 0, (LPARAM)first);
    EXPECT_TRUE(HostSlitAddSawVisible());
    SendMessageA(slit, SLIT_ADD, 0, (LPARAM)second);
    EXPECT_FALSE(HostSlitAddSawVisible());
    EXPECT_EQ(2, HostLogCount("slit add"));
    EXPECT_EQ((std::vector<HWND>{first, second}), HostDockedWindows());
    // Docking turns a popup into a real child: the parent changes and WS_CHILD replaces WS_POPUP.
    // The two styles must not be set together.
    for (HWND w : {first, second}) {
        EXPECT_EQ(slit, GetParent(w));
        LONG style = GetWindowLongA(w, GWL_STYLE);
        EXPECT_TRUE(style & WS_CHILD);
        EXPECT_FALSE(style & WS_POPUP);
    }
    // Distance from the slit's top edge to the window's, both in screen coordinates, so the slit's
    // own place on the screen drops out.
    auto topInSlit = [&](HWND w) {
        RECT r, s;
        GetWindowRect(w, &r);
        GetWindowRect(slit, &s);
        return r.top - s.top;
    };
    // Windows stack downwards in the order they were added. With 80x30 and 50x20, the second
    // starts at 30, the slit is as wide as the widest (80) and as high as the sum (30 + 20 = 50),
    // and its right side touches the screen edge.
    EXPECT_EQ(0, topInSlit(first));
    EXPECT_EQ(30, topInSlit(second));
    RECT s;
    GetWindowRect(slit, &s);
    EXPECT_EQ(80, s.right - s.left);
    EXPECT_EQ(50, s.bottom - s.top);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), s.right);

    // The first window grows; an update places the second below its new height.
    SetWindowPos(first, NULL, 0, 0, 90, 44, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The slit is told of the new size by this message. Afterwards the second window starts at 44,
    // the width is 90 and the height 44 + 20 = 64.
    SendMessageA(slit, SLIT_UPDATE, 0, 0);
    EXPECT_TRUE(HostLogHas("slit update"));
    EXPECT_EQ(44, topInSlit(second));
    GetWindowRect(slit, &s);
    EXPECT_EQ(90, s.right - s.left);
    EXPECT_EQ(64, s.bottom - s.top);

    // Undocking must reverse the whole change: no parent, popup style back, child style gone. The
    // window left behind moves up to the top.
    SendMessageA(slit, SLIT_REMOVE, 0, (LPARAM)first);
    EXPECT_TRUE(HostLogHas("slit remove"));
    EXPECT_EQ(NULL, GetParent(first));
    LONG style = GetWindowLongA(first, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_EQ(std::vector<HWND>{second}, HostDockedWindows());
    EXPECT_EQ(0, topInSlit(second));
}

TEST_F(HostWindowTest, SlitDropsAWindowDestroyedWhileDocked)
{
    Received unused;
    HWND w = MakeWindow(&unused);
    SendMessageA(HostSlitWindow(), SLIT_ADD, 0, (LPARAM)w);
    DestroyWindow(w);
    // The window is already destroyed, so TearDown must not destroy the same handle again; Windows
    // may reuse handle values.
    windows.clear();
    SendMessageA(HostSlitWindow(), SLIT_UPDATE, 0, 0);
    EXPECT_TRUE(HostDockedWindows().empty());
}

TEST_F(HostWindowTest, MenuTreeIsBuiltLoggedAndAChoiceBroadcastsItsCommand)
{
    Received got;
    HWND w = MakeWindow(&got);
    SendMessageA(GetQNWnd(), HOST_SUBSCRIBE, (WPARAM)w, (LPARAM)kReconfigureAndBroadcast);
    // Live menus are compared with this starting count, so menus that exist already do not disturb
    // the result.
    int before = HostLiveMenus();
    Menu* top = MakeMenu("Zonaro");
    Menu* config = MakeMenu("Configuration");
    // A writable buffer rather than a literal, so it can be overwritten after the call to prove
    // that the item's command was copied.
    char command[64] = "@Zonaro ToggleOnlineMode";
    MakeMenuItem(config, "Online mode", command, true);
    snprintf(command, sizeof command, "overwritten");  // the host keeps its own copy
    MakeMenuItem(config, "Cycle automatically", "@Zonaro ToggleAutoCycle", false);
    MakeSubmenu(top, config, "Configuration");
    MakeMenuItem(top, "Readme...", "@Zonaro Readme", false);
    EXPECT_EQ(before + 2, HostLiveMenus());

    // Each popup is headed by its title, a line that cannot be chosen, and a separator.
    HMENU popup = HostMenuHandle(top);
    HMENU subPopup = HostMenuHandle(config);
    ASSERT_EQ(4, GetMenuItemCount(popup));
    ASSERT_EQ(4, GetMenuItemCount(subPopup));
    struct Header { HMENU menu; const char* title; } headers[] = {{popup, "Zonaro"}, {subPopup, "Configuration"}};
    for (const Header& h : headers) {
        SCOPED_TRACE(h.title);
        char text[64] = "";
        GetMenuStringA(h.menu, 0, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(h.title, text);
        EXPECT_TRUE(GetMenuState(h.menu, 0, MF_BYPOSITION) & MF_GRAYED);
        EXPECT_TRUE(GetMenuState(h.menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    }
    // Position 2 is the first real entry, after the title at 0 and the separator at 1. The same
    // offset puts the two configuration items at 2 and 3.
    EXPECT_EQ(subPopup, GetSubMenu(popup, 2));
    EXPECT_TRUE(GetMenuState(subPopup, 2, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(subPopup, 3, MF_BYPOSITION) & MF_CHECKED);
    // An empty title gives no heading and no separator, so the single item is the whole menu.
    Menu* untitled = MakeMenu("");
    MakeMenuItem(untitled, "Only", "@Zonaro Only", false);
    EXPECT_EQ(1, GetMenuItemCount(HostMenuHandle(untitled)));
    DelMenu(untitled);

    // The log is compared in full below, so entries from building the menus must go first.
    HostClearLog();
    // The choice is set up before the menu is shown, because ShowMenu does not return until the
    // popup has closed.
    HostChooseMenuItem("@Zonaro ToggleAutoCycle");
    ShowMenu(top);
    // The log lists the tree depth first, with one more leading space for each level: the top
    // title has one, its entries two, and the submenu's items three.
    std::vector<std::string> expected = {
        "menu show",
        "menu | Zonaro",
        "menu |  Configuration",
        "menu |   item Online mode|@Zonaro ToggleOnlineMode|checked",
        "menu |   item Cycle automatically|@Zonaro ToggleAutoCycle|unchecked",
        "menu |  item Readme...|@Zonaro Readme|unchecked",
    };
    EXPECT_EQ(expected, HostEvents());
    EXPECT_TRUE(got.broadcasts.empty());  // the choice arrives later, through the message loop
    HostPump(50);
    EXPECT_EQ(std::vector<std::string>{"@Zonaro ToggleAutoCycle"}, got.broadcasts);
    EXPECT_TRUE(HostLogHas("broadcast @Zonaro ToggleAutoCycle"));

    // Deleting the top menu also frees the submenu attached to it. Both the host's count and the
    // system's menu handles are checked, since either could be left over without the other.
    DelMenu(top);
    EXPECT_TRUE(HostLogHas("menu delete"));
    EXPECT_EQ(before, HostLiveMenus());
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_FALSE(IsMenu(subPopup));
}

TEST_F(HostWindowTest, MenuShownWithoutAChoiceIsDismissedAndBroadcastsNothing)
{
    Received got;
    HWND w = MakeWindow(&got);
    SendMessageA(GetQNWnd(), HOST_SUBSCRIBE, (WPARAM)w, (LPARAM)kReconfigureAndBroadcast);
    Menu* top = MakeMenu("Zonaro");
    MakeMenuItem(top, "About Zonaro...", "@Zonaro About", false);
    // No choice is set up here, so the host has to close the popup by itself; otherwise this call
    // would block the test.
    ShowMenu(top);
    // Names a command the menu does not contain. The host logs the miss, still closes the popup,
    // and broadcasts nothing.
    HostChooseMenuItem("@Zonaro NotThere");
    ShowMenu(top);
    HostPump(50);
    EXPECT_TRUE(got.broadcasts.empty());
    EXPECT_EQ(2, HostLogCount("menu show"));
    EXPECT_TRUE(HostLogHas("menu no item @Zonaro NotThere"));
    DelMenu(top);
}

// After MakeSubmenu the parent owns the submenu. Deleting the child directly changes nothing and
// logs nothing, and deleting the parent frees both menus with a single "menu delete" entry.
TEST_F(HostWindowTest, SubmenuIsOwnedByItsParent)
{
    int before = HostLiveMenus();
    Menu* top = MakeMenu("Zonaro");
    Menu* sub = MakeMenu("WorldTimes");
    MakeMenuItem(sub, "London", "@Zonaro ChangeTo London", true);
    MakeSubmenu(top, sub, "WorldTimes");
    DelMenu(sub);  // belongs to top: nothing happens yet
    EXPECT_EQ(before + 2, HostLiveMenus());
    EXPECT_EQ(0, HostLogCount("menu delete"));
    DelMenu(top);
    EXPECT_EQ(before, HostLiveMenus());
    DelMenu(top);  // a stale pointer is ignored
    EXPECT_EQ(1, HostLogCount("menu delete"));
}

TEST_F(HostWindowTest, TransparencyLayersTheWindowAndFullAlphaRemovesTheLayer)
{
    Received unused;
    HWND w = MakeWindow(&unused);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    // An alpha below 255 needs a layered window. The alpha and LWA_ALPHA are read back from the
    // system, so the test sees the real window state as well as the log.
    SetTransparency(w, 128);
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(w, NULL, &alpha, &flags));
    EXPECT_EQ(128, alpha);
    EXPECT_TRUE(flags & LWA_ALPHA);
    // 255 is fully opaque, so the layered style is taken off instead of being kept with a full
    // alpha.
    SetTransparency(w, 255);
    EXPECT_FALSE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(HostLogHas("transparency 128"));
    EXPECT_TRUE(HostLogHas("transparency 255"));
}

TEST_F(HostWindowTest, StickyWindowsAreKeptUntilRemoved)
{
    Received unused;
    HWND w = MakeWindow(&unused);
    MakeSticky(w);
    EXPECT_TRUE(HostIsSticky(w));
    RemoveSticky(w);
    EXPECT_FALSE(HostIsSticky(w));
    // Compares the entire log, so an extra or missing entry also fails, not just a wrong order.
    EXPECT_EQ((std::vector<std::string>{"sticky make", "sticky remove"}), HostEvents());
}

TEST_F(HostWindowTest, ExecuteIsRecordedInsteadOfLaunched)
{
    HINSTANCE result = QNExecute(NULL, NULL, "C:\\x\\zonaro.ini", "", "C:\\x\\", SW_SHOWNORMAL, true);
    // 33 follows the ShellExecute convention, where a result above 32 means success, so callers
    // take their normal path though nothing was started.
    EXPECT_EQ((HINSTANCE)33, result);
    // The fields are file, arguments, folder and show command; the arguments are empty, and
    // SW_SHOWNORMAL is 1.
    EXPECT_TRUE(HostLogHas("execute C:\\x\\zonaro.ini||C:\\x\\|1"));
}

TEST(SnapWindowToEdge, SnapsWithinTheDistanceOnly)
{
    // Positions are built from the primary screen's real size, so the table holds at any
    // resolution.
    const int W = GetSystemMetrics(SM_CXSCREEN);
    const int H = GetSystemMetrics(SM_CYSCREEN);
    struct Row {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
        // The distance used is 10 and counts on both sides of an edge, with 10 itself included.
        // For example, y = 10 snaps to 0 while 11 and -11 stay. A window 100 wide at W - 109 has
        // its right side 9 short of the edge and moves to W - 100; at W - 120 the gap is 20 and it
        // stays.
        int wantX, wantY;
    } rows[] = {
        {"near left and top", 7, 10, 100, 40, 0, 0, 0},
        {"beyond left and top", 11, 12, 100, 40, 0, 11, 12},
        {"just outside the edges", -11, -11, 100, 40, 0, -11, -11},
        {"past the left edge within", -5, 300, 100, 40, 0, 0, 300},
        {"near right and bottom", W - 100 - 9, H - 40 + 3, 100, 40, 0, W - 100, H - 40},
        {"beyond right", W - 100 - 20, 300, 100, 40, 0, W - 120, 300},
        {"not moving is left alone", 3, 4, 100, 40, SWP_NOMOVE, 3, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WINDOWPOS pos;
        memset(&pos, 0, sizeof pos);
        pos.x = row.x;
        pos.y = row.y;
        pos.cx = row.cx;
        pos.cy = row.cy;
        pos.flags = row.flags;
        SnapWindowToEdge(&pos, 10, true);
        EXPECT_EQ(row.wantX, pos.x);
        EXPECT_EQ(row.wantY, pos.y);
        // Snapping moves the window and must leave its width as it was.
        EXPECT_EQ(row.cx, pos.cx);
    }
}

TEST(SnapWindowToEdge, TakesTheSizeFromTheWindowWhenTheRecordKeepsIt)
{
    HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 120, 30, NULL, NULL,
                             GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(w);
    WINDOWPOS pos;
    memset(&pos, 0, sizeof pos);
    pos.hwnd = w;
    pos.x = GetSystemMetrics(SM_CXSCREEN) - 125;
    pos.y = 200;
    // With SWP_NOSIZE the width in the record is not meaningful, and here it is 0. The real width
    // of 120 puts the right side 5 from the edge, so x snaps to the screen width less 120. Using
    // the 0 would give a gap of 125 and no snap.
    pos.flags = SWP_NOSIZE;
    SnapWindowToEdge(&pos, 10, true);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) - 120, pos.x);
    DestroyWindow(w);
}

TEST_F(HostWindowTest, EveryMessageBoxIsRecordedWithItsStyleAndDismissed)
{
    // Much longer than a usual message, to show that the log keeps the whole text without cutting
    // it.
    std::string longText(5000, 'w');
    struct Row {
        HWND owner;
        std::string text;
        const char* caption;
        UINT style;
        // Expected log lines: caption, text and owner in the first, then topmost or normal and the
        // icon in the second. A line break of any kind, \n, \r\n or a lone \r, is written as a
        // backslash and an n, so that one box stays on one log line.
        std::vector<std::string> want;
    } rows[] = {
        {NULL, "Error creating window", "Zonaro 1.1b7", MB_TOPMOST | MB_ICONERROR,
         {"errorbox Zonaro 1.1b7|Error creating window|none", "boxstyle topmost error"}},
        {GetQNWnd(), "Error creating window", "Zonaro 1.1b7", MB_TOPMOST | MB_ICONERROR,
         {"errorbox Zonaro 1.1b7|Error creating window|host", "boxstyle topmost error"}},
        {NULL, "Zonaro 1.1b7\nline two\r\nline three\rfour", "About this plugin...", MB_OK | MB_ICONINFORMATION,
         {"errorbox About this plugin...|Zonaro 1.1b7\\nline two\\nline three\\nfour|none",
          "boxstyle normal information"}},
        {NULL, "careful", "c", MB_OK | MB_ICONWARNING, {"errorbox c|careful|none", "boxstyle normal warning"}},
        {NULL, "plain", "c", MB_OK, {"errorbox c|plain|none", "boxstyle normal none"}},
        {NULL, longText, "c", MB_TOPMOST, {"errorbox c|" + longText + "|none", "boxstyle topmost none"}},
    };
    for (const Row& row : rows) {
        // Cut to 80 characters so that the row with the long text does not flood a failure report.
        SCOPED_TRACE(row.want[0].substr(0, 80));
        HostClearLog();
        // A real, modal message box: the call returns only once the box has been dismissed, and
        // the answer is that of its OK button.
        int answer = MessageBoxA(row.owner, row.text.c_str(), row.caption, row.style);
        EXPECT_EQ(IDOK, answer);
        EXPECT_EQ(row.want, HostEvents());
    }
}

// A global because a timer callback is given no pointer to the test's own data.
int gTicks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++gTicks; }

TEST_F(HostWindowTest, MessagesKeepFlowingWhileABoxIsOpen)
{
    // A timer due before the box opens is delivered by the box's own loop, and the box stays
    // open for several ticks of a 100 ms timer, as while a person reads it.
    struct Row { UINT ms; int atLeast; } rows[] = {{1, 1}, {100, 3}};
    Received unused;
    HWND w = MakeWindow(&unused);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ms);
        gTicks = 0;
        SetTimer(w, 7, row.ms, CountTick);
        // Longer than the shortest timer period of about 10 ms, so the first row's timer is
        // already due. Nothing dispatches messages during the sleep, so the tick can be counted
        // only by the loop inside the box.
        Sleep(20);
        MessageBoxA(NULL, "text", "caption", MB_OK);
        KillTimer(w, 7);
        // Three ticks of the 100 ms timer mean the box stayed open until roughly 300 ms after the
        // timer was set.
        EXPECT_GE(gTicks, row.atLeast);
    }
}

TEST(PluginFolder, HoldsACopyOfTheAnchorAndGoesAway)
{
    std::string folder;
    HMODULE module = HostMakePluginFolder(&folder);
    ASSERT_TRUE(module != NULL);
    ASSERT_FALSE(folder.empty());
    // The folder ends with a backslash, so file names can be appended directly, here and in the
    // other tests.
    EXPECT_EQ('\\', folder.back());
    char path[MAX_PATH];
    GetModuleFileNameA(module, path, sizeof path);
    // Compared without regard to case, as Windows paths are.
    EXPECT_EQ(0, _stricmp((folder + "zonaro.dll").c_str(), path));

    std::string other;
    // The loader gives the same handle for the same file, so a different module proves that a
    // second copy was loaded from its own folder.
    HMODULE second = HostMakePluginFolder(&other);
    ASSERT_TRUE(second != NULL);
    EXPECT_NE(folder, other);
    EXPECT_NE(module, second);
    HostRemovePluginFolder(second, other);

    // Adds an extra file and a nested folder, so removal has to clear a whole tree. Windows will
    // not delete a loaded DLL's file, so the module must be unloaded as well.
    ASSERT_TRUE(HostWriteFile(folder + "zonaro.rc", "zonaro.x: 5\r\n"));
    ASSERT_TRUE(CreateDirectoryA((folder + "sub").c_str(), NULL));
    ASSERT_TRUE(HostWriteFile(folder + "sub\\deep.txt", "x"));
    HostRemovePluginFolder(module, folder);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(other.c_str()));
}

TEST(HostFiles, WriteAndReadBackBytesExactly)
{
    std::string folder;
    HMODULE module = HostMakePluginFolder(&folder);
    ASSERT_TRUE(module != NULL);
    // The explicit length is needed because the text contains a zero byte, where a plain C string
    // would end. The 20 bytes are 19 written characters and the literal's closing zero. Together
    // with \r\n and \xff they show that nothing is translated or cut short.
    const std::string bytes("line one\r\n\0binary\xff\n", 20);
    ASSERT_TRUE(HostWriteFile(folder + "data.bin", bytes));
    std::string back;
    ASSERT_TRUE(HostReadFile(folder + "data.bin", &back));
    EXPECT_EQ(bytes, back);
    // Writing nothing must empty the existing file, and reading it must succeed and clear what the
    // string held. A missing file is different: the read returns false.
    ASSERT_TRUE(HostWriteFile(folder + "data.bin", ""));
    ASSERT_TRUE(HostReadFile(folder + "data.bin", &back));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(HostReadFile(folder + "missing.bin", &back));
    HostRemovePluginFolder(module, folder);
}

// Adds one for each window through the pointer in the second argument; returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*(int*)count;
    return TRUE;
}

TEST(HostLifecycle, RepeatedStartsAndStopsLeaveNothingBehind)
{
    int before = 0;
    // Counts this thread's windows before any start, so windows left by other code cancel out in
    // the comparison at the end.
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, (LPARAM)&before);
    for (int i = 0; i < 100; ++i) {
        HostOptions options;
        // Alternates between runs with and without a slit, so a slit left over from one run would
        // show in the next.
        options.withSlit = (i % 2) == 0;
        HostStart(options);
        ASSERT_TRUE(IsWindow(HostWindow()));
        ASSERT_EQ(options.withSlit, HostSlitWindow() != NULL);
        HostStop();
    }
    int after = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, (LPARAM)&after);
    EXPECT_EQ(before, after);
    WNDCLASSA wc;
    // The window classes must go too, not just the windows, since a later start registers the same
    // names.
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(NULL), "QuarnHost", &wc));
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(NULL), "QuarnSlit", &wc));
    EXPECT_EQ(NULL, HostWindow());
}

TEST(HostLifecycle, StartClearsTheLogAndDefaultsTheVersion)
{
    // Logged while no host is running; the next start has to begin with an empty log.
    HostLog("left over");
    HostStart(HostOptions());
    EXPECT_TRUE(HostEvents().empty());
    EXPECT_STREQ("Quarn 0.9.2", GetQNVersion());
    // Without a style path the answer is an empty string, not null.
    EXPECT_STREQ("", stylePath(NULL));
    EXPECT_EQ(NULL, HostSlitWindow());
    HostStop();
}

// Quarn.exe's way: each event reaches the file at once and nothing of it stays in memory, so
// a run of days holds no more than a run of seconds.
TEST(HostLifecycle, EventsGoToTheFileAsTheyHappenAndStayOutOfMemoryWhenNotKept)
{
    char temp[MAX_PATH];
    ASSERT_TRUE(GetTempPathA(sizeof temp, temp));
    char name[64];
    // The process id in the name keeps test runs at the same time from sharing a file.
    snprintf(name, sizeof name, "host-log-%lu.txt", (unsigned long)GetCurrentProcessId());
    std::string path = std::string(temp) + name;
    const std::string event(100, 'e');
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        HostOptions options;
        options.keepEvents = keep;
        HostStart(options);
        ASSERT_TRUE(HostLogToFile(path.c_str()));
        // Counting begins after the file is open, so the measured growth comes from the logging
        // itself and not from setting it up.
        StartResourceCounting();
        ResourceCounts before = CurrentResourceCounts();
        for (int i = 0; i < 10000; ++i) HostLog(event);
        ResourceCounts after = CurrentResourceCounts();
        StopResourceCounting();
        // Read while the file is still open: every line is there already.
        std::string text;
        ASSERT_TRUE(HostReadFile(path, &text));
        size_t lines = 0;
        // The newline is part of the search text, so each line matches at one place even though it
        // is a run of equal letters. The second pass uses the same path and also expects 10000, so
        // opening the log must start the file afresh.
        for (size_t at = text.find(event + "\n"); at != std::string::npos; at = text.find(event + "\n", at + 1))
            ++lines;
        EXPECT_EQ(lines, 10000u);
        EXPECT_EQ(HostLogCount("eee"), keep ? 10000 : 0);
        // Kept events must hold at least their own text, 10000 times 100 bytes, or about a
        // million. Otherwise growth must stay under 4096 bytes, less than 41 of these events would
        // need.
        if (keep)
            EXPECT_GE(after.heapBytes - before.heapBytes, 10000 * event.size());
        else
            EXPECT_LT(after.heapBytes - before.heapBytes, 4096u) << "bytes the log held on to";
        // Ends logging to the file before the next pass opens it again and before it is deleted.
        HostLogToFile(NULL);
        HostStop();
    }
    DeleteFileA(path.c_str());
    HostStart(HostOptions());   // kept again, as every test expects
    HostStop();
}

}  // namespace
