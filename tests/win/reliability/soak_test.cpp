// A long run in one process: paints, menus, commands and start/stop cycles, with every counted
// resource the same after the last cycle as after the first.
#include <gtest/gtest.h>
#include <string>

#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"

namespace {

const int kCycles = 100;
const int kPaintsPerCycle = 100;
const int kMenusPerCycle = 10;

// Each switch twice, so every cycle starts from the settings the first one had. Commands that
// show a box or reach for the network are left to their own tests.
// Transparency only while floating: docked, it would do nothing.
const char* const kCommands[] = {
    "@Zonaro ToggleAutoCycle",     "@Zonaro Toggle12HourDisplay", "@Zonaro ToggleTransparency",
    "@Zonaro ToggleDockedToSlit",  "@Zonaro ChangeTo beta",       "@Zonaro ToggleAutoCycle",
    "@Zonaro Toggle12HourDisplay", "@Zonaro ToggleDockedToSlit",  "@Zonaro ToggleTransparency",
    "@Zonaro ChangeTo alpha",
};
const int kCommandsPerCycle = sizeof kCommands / sizeof kCommands[0];

// Docked, clicks arrive in client form; floating, in their non-client form.
void RightClick() {
    if (gState.settings.dockedToSlit)
        SendMessageA(gState.pluginWindow, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    else
        SendMessageA(gState.pluginWindow, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(5, 5));
}

// A paint that ran validated the window: nothing is left to paint.
bool PaintOnce() {
    RedrawWindow(gState.pluginWindow, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    return !GetUpdateRect(gState.pluginWindow, NULL, FALSE);
}

TEST(Soak, PaintsMenusCommandsAndCyclesLeaveEveryCountFlat) {
    PluginCase c(true);
    c.Open();
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.autocycle: true", "zonaro.transparency: true",
                                  "zonaro.selected: alpha", "zonaro.online.url: http://127.0.0.1:9/online.ini"})));
    ASSERT_TRUE(c.WriteIni("*WorldTime alpha + 1 EU\r\n*WorldTime beta - 5 US\r\n"
                           "*WorldTime gamma + 5:30 IN\r\n*WorldTime delta - 3 America/Santiago\r\n"));
    StartResourceCounting();
    ResourceCounts afterFirst = {};
    int paints = 0, menus = 0, commands = 0, statuses = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN_EX), 0);
        for (int i = 0; i < kPaintsPerCycle; ++i) {
            paints += PaintOnce();
            // Menus and commands spread among the paints, docked and floating alike.
            if (i % (kPaintsPerCycle / kMenusPerCycle) == 0) {
                RightClick();
                HostPump(1);
                menus += HostLogCount("menu show");
            }
            if (i % (kPaintsPerCycle / kCommandsPerCycle) == 5) {
                HostBroadcast(kCommands[commands++ % kCommandsPerCycle]);
                HostPump(1);
            }
            statuses += HostLogCount("status Zonaro -> ");
            HostClearLog();
        }
        EXPECT_STREQ(gState.list.current->name, "alpha");
        c.Stop();
        ASSERT_EQ(HostLiveMenus(), 0);
        HostClearLog();
        if (cycle == 0) afterFirst = CurrentResourceCounts();
    }
    ResourceCounts afterLast = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_EQ(paints, kCycles * kPaintsPerCycle);
    EXPECT_EQ(menus, kCycles * kMenusPerCycle);
    EXPECT_EQ(commands, kCycles * kCommandsPerCycle);
    EXPECT_EQ(statuses, commands);   // every command reported its new state
    ExpectSameCounts(afterFirst, afterLast);
    // The settings after the last cycle are those of the first: each switch went twice.
    EXPECT_STREQ(ReadString(c.Path("zonaro.rc").c_str(), "zonaro.autocycle:", "?"), "true");
    EXPECT_STREQ(ReadString(c.Path("zonaro.rc").c_str(), "zonaro.dockedtoslit:", "?"), "false");
    EXPECT_STREQ(ReadString(c.Path("zonaro.rc").c_str(), "zonaro.transparency:", "?"), "true");
}

}  // namespace
