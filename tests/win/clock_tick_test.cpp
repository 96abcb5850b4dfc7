// The clock tick on the plugin's state: the minute test, forced refreshes and the empty list,
// with a real window whose update region shows whether a repaint was asked for.
#include "clock/clock.h"
#include "clock/zone_time.h"
#include "config/world_time_list.h"
#include "state/plugin_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <time.h>

namespace {

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class ClockTick : public ::testing::Test {
protected:
    // One window for the whole suite: showing and destroying a window costs Wine seconds.
    static HWND window;

    static void SetUpTestSuite() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainWindowProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "ClockTickTestWindow";
        RegisterClassA(&wc);
        // Visible, because a hidden window keeps no update region to look at.
        window = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "clock", WS_POPUP | WS_VISIBLE, 10, 10,
                                 80, 40, NULL, NULL, wc.hInstance, NULL);
    }

    static void TearDownTestSuite() {
        if (window) DestroyWindow(window);
        window = NULL;
        UnregisterClassA("ClockTickTestWindow", GetModuleHandleA(NULL));
    }

    void SetUp() override {
        ASSERT_NE(window, (HWND)NULL);
        gState.pluginWindow = window;
        gState.settings.twelveHourDisplay = false;
        const char* lines[2][5] = {{"*WorldTime", "Berlin", "+", "1", "EU"},
                                   {"*WorldTime", "Kolkata", "+", "5:30", "IN"}};
        for (auto& tokens : lines) {
            WorldTimeEntry* e = NewEntryFromTokens(tokens);
            ASSERT_NE(e, nullptr);
            AppendEntry(&gState.list, e);
        }
    }

    void TearDown() override {
        ClearList(&gState.list);
        gState.pluginWindow = NULL;
        gState.forceRefresh = false;
        gState.lastMinute = 0;
    }

    bool RepaintAsked() { return GetUpdateRect(window, NULL, FALSE) != FALSE; }

    // Runs one tick with lastMinute set relative to the current UTC minute; *utc is the
    // instant the tick saw. Repeats when the minute turns during the call.
    void Tick(int minuteShift, struct tm* utc) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            time_t before = time(NULL);
            *utc = *gmtime(&before);
            gState.lastMinute = (utc->tm_min + minuteShift) % 60;
            for (WorldTimeEntry* e = gState.list.head; e; e = e->next)
                CopyText(e->timeText, TIME_TEXT_SIZE, "old");
            ValidateRect(window, NULL);
            bool forced = gState.forceRefresh;
            UpdateClock();
            time_t after = time(NULL);
            if (gmtime(&after)->tm_min == utc->tm_min) return;
            gState.forceRefresh = forced;
        }
        FAIL() << "the minute kept turning";
    }
};

HWND ClockTick::window = NULL;

}  // namespace

TEST_F(ClockTick, RecomputesOnANewMinuteOrWhenForced) {
    struct Row { int minuteShift; bool forced; bool twelveHour; bool recomputes; } rows[] = {
        {1, false, false, true},   // a new minute
        {59, false, true, true},   // a new minute, 12-hour texts
        {0, false, false, false},  // the same minute: nothing formatted, no repaint
        {0, true, false, true},    // the same minute, forced
        {0, true, true, true},     // forced after switching to 12-hour display
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.minuteShift) + (r.forced ? " forced" : "") + (r.twelveHour ? " 12h" : ""));
        gState.forceRefresh = r.forced;
        gState.settings.twelveHourDisplay = r.twelveHour;
        struct tm utc;
        Tick(r.minuteShift, &utc);
        int lastMinute = (utc.tm_min + r.minuteShift) % 60;
        EXPECT_FALSE(gState.forceRefresh);
        EXPECT_EQ(RepaintAsked(), r.recomputes);
        EXPECT_EQ(gState.lastMinute, r.recomputes ? utc.tm_min : lastMinute);
        for (WorldTimeEntry* e = gState.list.head; e; e = e->next) {
            SCOPED_TRACE(e->name);
            char expected[TEXT_SIZE] = "old";
            if (r.recomputes)
                FormatZoneTime(&utc, e->ahead, e->hours, e->minutes, e->location, r.twelveHour, expected,
                               sizeof expected);
            EXPECT_STREQ(e->timeText, expected);
        }
    }
}

TEST_F(ClockTick, EmptyListChangesNothing) {
    ClearList(&gState.list);
    gState.forceRefresh = true;
    gState.lastMinute = 61;  // no real minute, so a computation would show
    ValidateRect(window, NULL);
    UpdateClock();
    EXPECT_TRUE(gState.forceRefresh);
    EXPECT_EQ(gState.lastMinute, 61);
    EXPECT_FALSE(RepaintAsked());
}
