// Messages that carry a pointer carry it whole: texts, lists and records placed above 4 GB in a
// 64-bit process reach the plugin and the host intact.
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"

#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

// The ChangeTo commands below pick zones by name, so Tokyo and Berlin have to be in this list.
const char* const kZones =
    "*WorldTime London + 0 EU\r\n"
    "*WorldTime Berlin + 1 EU\r\n"
    "*WorldTime Tokyo + 9 JP\r\n";

// Memory from the top of the address space, released when it goes.
struct HighBlock {
    // NULL if the allocation failed, which SetUp checks before anything is placed here.
    char* at;
    // Bytes handed out so far. Room keeps it a multiple of 16.
    size_t used = 0;
    // MEM_TOP_DOWN asks for the highest free address. An ordinary allocation may lie below 4 GB,
    // where a pointer cut to 32 bits would still work and hide the error.
    HighBlock() : at((char*)VirtualAlloc(NULL, 65536, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE)) {}
    ~HighBlock() {
        // With MEM_RELEASE the size must be 0; the whole reservation goes at once.
        if (at) VirtualFree(at, 0, MEM_RELEASE);
    }
    // A copy would hold the same address, and both destructors would release it.
    HighBlock(const HighBlock&) = delete;
    HighBlock& operator=(const HighBlock&) = delete;
    // Hands out the next piece and moves on by the size rounded up to 16: 5 bytes use 16, 17 use
    // 32. Each piece is thus aligned for the records and objects placed in it. Pieces are not
    // returned one by one, so all pieces of a test together have to fit into the 65536 bytes.
    void* Room(size_t size) {
        void* p = at + used;
        used += (size + 15) & ~(size_t)15;
        return p;
    }
    void* Take(const void* bytes, size_t size) { return memcpy(Room(size), bytes, size); }
    // The added 1 copies the terminating zero too.
    char* Text(const char* text) { return (char*)Take(text, strlen(text) + 1); }
};

// In a 64-bit process the pointer's upper half is in use, so a value cut to 32 bits points elsewhere.
void ExpectHigh(const void* p) {
    // A 32-bit process has no addresses above 4 GB, so there the check is merely that the pointer
    // is not null.
    if (sizeof(void*) == 8) EXPECT_GT((unsigned long long)(UINT_PTR)p, 0xFFFFFFFFull);
    else EXPECT_NE(p, nullptr);
}

// Starts the plugin anew for each test, with a high block beside it. Tests put a text, list or
// record into the block, send its address as a message parameter, and check that the receiver
// acted on the contents.
struct HighAddressTest : ::testing::Test {
    PluginCase plugin;
    HighBlock high;
    void SetUp() override {
        ASSERT_NE(high.at, nullptr);
        ExpectHigh(high.at);
        plugin.Open();
        // Snapping is on because the position test relies on it, and 300,300 lies outside the
        // corner where it takes effect. Cycling is off, so the current zone changes through the
        // commands sent.
        ASSERT_TRUE(plugin.WriteRc(RcText({"zonaro.autocycle: false", "zonaro.snapwindow: true",
                                           "zonaro.x: 300", "zonaro.y: 300"})));
        ASSERT_TRUE(plugin.WriteIni(kZones));
        ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
        HostPump(20);
        HostClearLog();
    }
};

TEST_F(HighAddressTest, TextsReachPluginAndHostWhole) {
    enum Route { TO_PLUGIN, TO_HOST, FROM_HOST };
    // The order counts: the third row sends only a status text and expects Berlin to be still
    // selected from the row before.
    struct Row { Route route; UINT message; const char* text; const char* event; const char* current; } rows[] = {
        {TO_PLUGIN, HOST_BROADCAST, "@Zonaro ChangeTo Tokyo", "status Zonaro -> Tokyo selected!", "Tokyo"},
        {FROM_HOST, HOST_BROADCAST, "@Zonaro ChangeTo Berlin", "status Zonaro -> Berlin selected!", "Berlin"},
        {TO_HOST, HOST_STATUSTEXT, "Zonaro -> a status from far up", "status Zonaro -> a status from far up",
         "Berlin"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        char* text = high.Text(r.text);
        HostClearLog();
        // On this route the host itself passes the address on to the plugin, so the pointer has to
        // survive two steps. The row's message number is used by the direct sends only.
        if (r.route == FROM_HOST) HostBroadcast(text);
        else SendMessageA(r.route == TO_PLUGIN ? gState.pluginWindow : HostWindow(), r.message, 0, (LPARAM)text);
        EXPECT_TRUE(HostLogHas(r.event));
        ASSERT_NE(gState.list.current, nullptr);
        EXPECT_STREQ(gState.list.current->name, r.current);
    }
}

TEST_F(HighAddressTest, WindowPositionRecordsAreReadAndWrittenInPlace) {
    ShowWindow(gState.pluginWindow, SW_SHOWNOACTIVATE);
    // Within 10 pixels of the screen's top-left corner the host snaps the record onto it.
    struct Row { int x, y, snappedX, snappedY; } rows[] = {{4, 7, 0, 0}, {250, 260, 250, 260}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        WINDOWPOS record = {gState.pluginWindow, NULL, r.x, r.y, 72, 35, SWP_NOZORDER};
        WINDOWPOS* position = (WINDOWPOS*)high.Take(&record, sizeof record);
        EXPECT_EQ(SendMessageA(gState.pluginWindow, WM_WINDOWPOSCHANGING, 0, (LPARAM)position), 0);
        // Read through the same address that was sent: the receiver has to change this very
        // record, not a copy.
        EXPECT_EQ(position->x, r.snappedX);
        EXPECT_EQ(position->y, r.snappedY);
        // The changed record is sent on, so the settings receive the snapped place; 4,7 in them
        // would mean that the first message had no effect.
        EXPECT_EQ(SendMessageA(gState.pluginWindow, WM_WINDOWPOSCHANGED, 0, (LPARAM)position), 0);
        EXPECT_EQ(gState.settings.x, r.snappedX);
        EXPECT_EQ(gState.settings.y, r.snappedY);
    }
}

// A window that keeps the broadcasts it gets in a list its user data points to.
LRESULT CALLBACK KeepingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<std::string>* got = (std::vector<std::string>*)GetWindowLongPtrA(window, GWLP_USERDATA);
    // The list pointer is null for messages that arrive while the window is being created. The
    // text is copied into a string, so it outlives the sender's buffer.
    if (message == HOST_BROADCAST && got) got->push_back((const char*)lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(HighAddressTest, SubscriptionListsAndUserDataFromFarUp) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = KeepingProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "HighAddressReceiver";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND w = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE(w, nullptr);
    typedef std::vector<std::string> Texts;
    // The vector object itself is built inside the high block, so the pointer kept in the window's
    // user data needs all 64 bits.
    Texts* got = new (high.Room(sizeof(Texts))) Texts();
    SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)got);
    EXPECT_EQ((Texts*)GetWindowLongPtrA(w, GWLP_USERDATA), got);

    // Each list ends with 0, and the rows build on each other. After the second row the window has
    // lost the reconfigure message but still gets broadcasts; the third takes the last one away,
    // and the host must then drop the window from its subscribers.
    struct Row { UINT message; std::vector<UINT> list; const char* event; bool subscribed; } rows[] = {
        {HOST_SUBSCRIBE, {HOST_BROADCAST, HOST_RECONFIGURE, 0}, "subscribe 10901,10103,0", true},
        {HOST_UNSUBSCRIBE, {HOST_RECONFIGURE, 0}, "unsubscribe 10103,0", true},
        {HOST_UNSUBSCRIBE, {HOST_BROADCAST, 0}, "unsubscribe 10901,0", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.event);
        const UINT* list = (const UINT*)high.Take(r.list.data(), r.list.size() * sizeof(UINT));
        HostClearLog();
        got->clear();
        SendMessageA(HostWindow(), r.message, (WPARAM)w, (LPARAM)list);
        EXPECT_TRUE(HostLogHas(r.event));
        std::vector<HWND> subscribers = HostSubscribers();
        // Counting instead of searching also catches a window listed twice.
        EXPECT_EQ(std::count(subscribers.begin(), subscribers.end(), w), r.subscribed ? 1 : 0);
        HostBroadcast("@Zonaro ChangeTo Tokyo");
        EXPECT_EQ(*got, r.subscribed ? Texts{"@Zonaro ChangeTo Tokyo"} : Texts{});
    }
    // The window goes first, since its procedure still reaches the vector. The destructor is then
    // called by hand, because the block frees raw memory and knows nothing of objects in it.
    DestroyWindow(w);
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
    got->~Texts();
}

}  // namespace
