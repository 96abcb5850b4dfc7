// Where the window is put on a desktop of two monitors: a saved place on the second one is
// kept, a place on no monitor is brought onto the nearest, and a display change measures the
// screen that transparency support allows.
#include <gtest/gtest.h>
#include <string.h>
#include <string>

#include "state/plugin_state.h"
#include "window/geometry.h"
#include "tests/win/support/canvas.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"

namespace {

// The primary monitor 1024 x 768 with a taskbar 30 high, and a second one to its right.
const RECT kPrimary = {0, 0, 1024, 768};
const RECT kPrimaryWork = {0, 0, 1024, 738};
const RECT kSecond = {1024, 0, 2048, 768};
HMONITOR const kPrimaryMonitor = (HMONITOR)0x5a01;
HMONITOR const kSecondMonitor = (HMONITOR)0x5a02;

void* gRealGetSystemMetrics;
void* gRealMonitorFromRect;
void* gRealGetMonitorInfoA;

int WINAPI FakeGetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVIRTUALSCREEN: return 2048;
    case SM_CYVIRTUALSCREEN: return 768;
    case SM_CMONITORS: return 2;
    }
    return ((int(WINAPI*)(int))gRealGetSystemMetrics)(index);
}

bool Overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

long long DistanceTo(const RECT& r, const RECT& m) {
    long long dx = r.right <= m.left ? m.left - r.right : r.left >= m.right ? r.left - m.right : 0;
    long long dy = r.bottom <= m.top ? m.top - r.bottom : r.top >= m.bottom ? r.top - m.bottom : 0;
    return dx * dx + dy * dy;
}

HMONITOR WINAPI FakeMonitorFromRect(const RECT* r, DWORD flags) {
    if (Overlaps(*r, kPrimary)) return kPrimaryMonitor;
    if (Overlaps(*r, kSecond)) return kSecondMonitor;
    if (flags == MONITOR_DEFAULTTONULL) return NULL;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return kPrimaryMonitor;
    return DistanceTo(*r, kSecond) < DistanceTo(*r, kPrimary) ? kSecondMonitor : kPrimaryMonitor;
}

BOOL WINAPI FakeGetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    if (monitor != kPrimaryMonitor && monitor != kSecondMonitor)
        return ((BOOL(WINAPI*)(HMONITOR, MONITORINFO*))gRealGetMonitorInfoA)(monitor, info);
    info->rcMonitor = monitor == kPrimaryMonitor ? kPrimary : kSecond;
    info->rcWork = monitor == kPrimaryMonitor ? kPrimaryWork : kSecond;
    info->dwFlags = monitor == kPrimaryMonitor ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

class TwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        gRealGetSystemMetrics = ReplaceImport("user32.dll", "GetSystemMetrics", (void*)FakeGetSystemMetrics);
        gRealMonitorFromRect = ReplaceImport("user32.dll", "MonitorFromRect", (void*)FakeMonitorFromRect);
        gRealGetMonitorInfoA = ReplaceImport("user32.dll", "GetMonitorInfoA", (void*)FakeGetMonitorInfoA);
        ASSERT_NE(gRealGetSystemMetrics, nullptr);
        ASSERT_NE(gRealMonitorFromRect, nullptr);
        ASSERT_NE(gRealGetMonitorInfoA, nullptr);
    }
    void TearDown() override {
        if (gRealGetMonitorInfoA) ReplaceImport("user32.dll", "GetMonitorInfoA", gRealGetMonitorInfoA);
        if (gRealMonitorFromRect) ReplaceImport("user32.dll", "MonitorFromRect", gRealMonitorFromRect);
        if (gRealGetSystemMetrics) ReplaceImport("user32.dll", "GetSystemMetrics", gRealGetSystemMetrics);
    }
};

RECT WindowRect() {
    RECT r = {};
    GetWindowRect(gState.pluginWindow, &r);
    return r;
}

// Wine supports layered windows, so the whole virtual screen is the window's to use from the
// very first placement; only a place that no monitor shows is moved, onto the nearest work area.
TEST_F(TwoMonitors, SavedPlaceIsKeptOnAnyMonitorAndBroughtBackFromNowhere) {
    struct Row { int x, y; int outX, outY; } rows[] = {
        {1500, 100, 1500, 100},     // on the second monitor
        {-50, -20, -50, -20},       // partly off the primary one, still on it
        {3000, 100, -1, 100},       // past the virtual screen: its far edge
        {100, 5000, 100, -2},       // below every monitor: the screen's far edge
        {-1024, -500, 0, 0},        // left of and above every monitor: the primary's work area
        {-500, 300, 0, 300},
        {1200, -400, 1200, 0},      // above the second monitor: onto it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        PluginCase c;
        c.Open();
        std::string x = "zonaro.x: " + std::to_string(r.x), y = "zonaro.y: " + std::to_string(r.y);
        ASSERT_TRUE(c.WriteRc(RcText({x.c_str(), y.c_str()})));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        ASSERT_TRUE(gState.transparencySupported);
        EXPECT_EQ(gState.style.screenWidth, 2048);
        int outX = r.outX == -1 ? 2048 - gState.style.windowWidth : r.outX;
        int outY = r.outY == -2 ? 768 - gState.style.windowHeight : r.outY;
        EXPECT_EQ(gState.settings.x, outX);
        EXPECT_EQ(gState.settings.y, outY);
        EXPECT_EQ(WindowRect().left, outX);
        EXPECT_EQ(WindowRect().top, outY);
        std::string rc = gState.rcPath;
        c.Stop();
        EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.x:", -99999), outX);
        EXPECT_EQ(ReadInt(rc.c_str(), "zonaro.y:", -99999), outY);
    }
}

// Every layout (a style change here) brings a window on no monitor back as well.
TEST_F(TwoMonitors, LayoutBringsAWindowOnNoMonitorBack) {
    struct Row { int x, y; int outX, outY; } rows[] = {
        {-2000, 100, 0, 100},
        {1500, 700, 1500, 700},
        {-30, 900, -30, -2},
    };
    PluginCase c;
    c.Open();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        gState.settings.x = r.x;
        gState.settings.y = r.y;
        SendMessageA(gState.pluginWindow, HOST_RECONFIGURE, 0, 0);
        int outY = r.outY == -2 ? 768 - gState.style.windowHeight : r.outY;
        EXPECT_EQ(gState.settings.x, r.outX);
        EXPECT_EQ(gState.settings.y, outY);
        EXPECT_EQ(WindowRect().left, r.outX);
        EXPECT_EQ(WindowRect().top, outY);
    }
}

// A name so long that the window would be wider than its monitor's work area: the window is
// held to that width and lies on that monitor; a narrower window keeps the width of its texts.
TEST_F(TwoMonitors, AWindowWiderThanItsMonitorIsHeldToTheWorkArea) {
    std::string longName;
    while (longName.size() < 240) longName += "Abcdefghij";
    std::string longList = "*WorldTime " + longName + " + 1 EU\r\n";
    struct Row { const char* what; const char* list; int x; int outX, outWidth; } rows[] = {
        {"on the primary monitor", longList.c_str(), 0, 0, 1024},
        {"on the second monitor", longList.c_str(), 1500, 1024, 1024},
        {"an ordinary name", "*WorldTime Oslo + 1 EU\r\n", 1500, 1500, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        c.Open();
        std::string x = "zonaro.x: " + std::to_string(r.x);
        ASSERT_TRUE(c.WriteRc(RcText({x.c_str(), "zonaro.y: 100"})));
        ASSERT_TRUE(c.WriteIni(r.list));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        if (r.outWidth > 0) {
            int text = TextWidthOnDisplay(gState.list.head->name, gState.style.fontFace, gState.style.fontHeight);
            ASSERT_GT(WindowWidthFor(text, gState.style.borderWidth), 1024);
            ASSERT_LT(WindowWidthFor(text, gState.style.borderWidth), 2048);
            EXPECT_EQ(gState.style.windowWidth, r.outWidth);
        } else {
            EXPECT_LT(gState.style.windowWidth, 200);
        }
        int outWidth = gState.style.windowWidth;
        EXPECT_EQ(WindowRect().left, r.outX);
        EXPECT_EQ(WindowRect().right - WindowRect().left, outWidth);
        EXPECT_EQ(gState.settings.x, r.outX);
        // A style change lays the window out again, and holds it again.
        SendMessageA(gState.pluginWindow, HOST_RECONFIGURE, 0, 0);
        EXPECT_EQ(WindowRect().right - WindowRect().left, outWidth);
    }
}

// A display change measures the virtual screen where layered windows work, else the primary one.
TEST_F(TwoMonitors, DisplayChangeMeasuresTheScreenTransparencySupportAllows) {
    struct Row { bool supported; int width, height; } rows[] = {{true, 2048, 768}, {false, 1024, 768}};
    PluginCase c;
    c.Open();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.supported);
        gState.transparencySupported = r.supported;
        gState.style.screenWidth = 640;
        gState.style.screenHeight = 480;
        EXPECT_EQ(SendMessageA(gState.pluginWindow, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)), 0);
        EXPECT_EQ(gState.style.screenWidth, r.width);
        EXPECT_EQ(gState.style.screenHeight, r.height);
    }
}

}  // namespace
