// The list file watched while the plugin runs: an edit shows within three seconds, an untouched
// file is never read again, a file still being written waits until it is whole, a list saved
// in two steps or gone for a while never costs the chosen zone, no look downloads or makes a
// list, and "@Zonaro ReloadWorldTimes" reads it at once.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "window/window.h"

namespace {

const char* const kTwoZones = "*WorldTime alpha + 1 EU\r\n*WorldTime beta - 5 US\r\n";
const char* const kDefaultListName = "tovik";

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) out.push_back(e->name);
    return out;
}

struct Watched {
    PluginCase plugin;

    void Start(const char* list, const char* selected = "beta", bool online = false) {
        plugin.options.logReads = true;
        plugin.Open();
        ASSERT_TRUE(plugin.WriteRc(RcText({(std::string("zonaro.selected: ") + selected).c_str(),
                                           online ? "zonaro.online: true" : "zonaro.online: false",
                                           "zonaro.online.url: http://127.0.0.1:9/online.ini"})));
        ASSERT_TRUE(plugin.WriteIni(list));
        if (online) { ASSERT_TRUE(plugin.WriteFile("online.ini", list)); }
        ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
        HostClearLog();
    }
    // How often the list file was read since the log was last cleared.
    int Reads(const char* name = "zonaro.ini") const { return HostLogCount("open " + plugin.Path(name)); }
    // Pumps until the chain's names are these, for at most ms; the milliseconds it took, or -1.
    int PumpUntilNames(const std::vector<std::string>& names, int ms) const {
        DWORD start = GetTickCount();
        for (;;) {
            if (!gState.listEmpty && Names() == names) return (int)(GetTickCount() - start);
            if ((int)(GetTickCount() - start) > ms) return -1;
            HostPump(20);
        }
    }
    bool RcHas(const std::string& line) const {
        return plugin.ReadFile("zonaro.rc").find(line + "\r\n") != std::string::npos;
    }
};

FILETIME LastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SetLastWriteTime(const std::string& path, const FILETIME& time) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool set = SetFileTime(file, NULL, NULL, &time) != 0;
    CloseHandle(file);
    return set;
}

TEST(ListWatch, AnEditShowsWithinThreeSecondsAndAnUntouchedFileIsNotReadAgain) {
    Watched w;
    w.Start(kTwoZones);
    if (testing::Test::HasFatalFailure()) return;
    HostPump(4500);   // two looks or more at an untouched file
    EXPECT_EQ(w.Reads(), 0);
    struct Row { const char* list; bool keepTime; std::vector<std::string> names; } rows[] = {
        {"*WorldTime gamma + 9 JP\r\n*WorldTime beta - 5 US\r\n", false, {"gamma", "beta"}},
        // The same size as before: only the last-write time tells.
        {"*WorldTime delta + 9 JP\r\n*WorldTime beta - 5 US\r\n", false, {"delta", "beta"}},
        // Saved again within one tick of the file system's clock (FAT keeps 2-second times):
        // only the size tells.
        {"*WorldTime epsilon + 2 EU\r\n*WorldTime beta - 5 US\r\n", true, {"epsilon", "beta"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        HostPump(100);   // a last-write time of its own
        HostClearLog();
        FILETIME before = LastWriteTime(w.plugin.Path("zonaro.ini"));
        ASSERT_TRUE(w.plugin.WriteIni(r.list));
        if (r.keepTime) { ASSERT_TRUE(SetLastWriteTime(w.plugin.Path("zonaro.ini"), before)); }
        int took = w.PumpUntilNames(r.names, 3000);
        EXPECT_GE(took, 0) << "not shown within 3 s";
        EXPECT_EQ(w.Reads(), 1);
        ASSERT_NE(gState.list.current, nullptr);
        EXPECT_STREQ(gState.list.current->name, "beta");   // kept by name
        EXPECT_NE(gState.list.current->timeText[0], '\0');
        HostPump(4500);
        EXPECT_EQ(w.Reads(), 1);   // read once, then left alone
    }
}

// An empty list has idle timers; its file is watched all the same.
TEST(ListWatch, AnEditFillsAnEmptyList) {
    Watched w;
    w.Start("! nothing yet\r\n");
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(gState.listEmpty);
    ASSERT_TRUE(w.plugin.WriteIni(kTwoZones));
    EXPECT_GE(w.PumpUntilNames({"alpha", "beta"}, 3000), 0);
    EXPECT_STREQ(gState.list.current->name, "beta");
}

// A writer holding the file open, sharing it for reading or not at all, is not done: the old
// list stays until the file is whole, and then it is read once.
TEST(ListWatch, AFileBeingWrittenIsReadOnceItIsWhole) {
    const std::string whole = "*WorldTime gamma + 9 JP\r\n*WorldTime epsilon + 2 EU\r\n*WorldTime beta - 5 US\r\n";
    for (DWORD share : {(DWORD)FILE_SHARE_READ, (DWORD)0}) {
        SCOPED_TRACE(share);
        Watched w;
        w.Start(kTwoZones);
        if (testing::Test::HasFatalFailure()) return;
        HANDLE file = CreateFileA(w.plugin.Path("zonaro.ini").c_str(), GENERIC_WRITE, share, NULL,
                                  TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // Half of it, cut inside a line, then a pause longer than two looks.
        ASSERT_TRUE(WriteFile(file, whole.data(), 30, &written, NULL));
        HostPump(4500);
        EXPECT_EQ(w.Reads(), 0);
        EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta"}));
        ASSERT_TRUE(WriteFile(file, whole.data() + 30, (DWORD)whole.size() - 30, &written, NULL));
        CloseHandle(file);
        EXPECT_GE(w.PumpUntilNames({"gamma", "epsilon", "beta"}, 3000), 0);
        HostPump(2500);
        EXPECT_EQ(w.Reads(), 1);
    }
}

// Looks come every 2 seconds and no more often, whether or not the file changed.
TEST(ListWatch, TheFileIsLookedAtEveryTwoSeconds) {
    Watched w;
    w.Start(kTwoZones);
    if (testing::Test::HasFatalFailure()) return;
    DWORD looksBefore = gState.listLooks;
    HostPump(10000);   // 40 ticks of the clock's timer
    DWORD looks = gState.listLooks - looksBefore;
    EXPECT_GE(looks, 3u);
    EXPECT_LE(looks, 5u);
    EXPECT_EQ(w.Reads(), 0);
}

// A writer that writes the first line, closes the file and appends the rest seconds later (a
// sync tool, a slow share, an editor saving in parts): the half list shows its first zone,
// the chosen one is kept in memory and in zonaro.rc, and it is back with the whole list. A
// choice made meanwhile is the user's new one.
TEST(ListWatch, AListSavedInTwoStepsKeepsTheChosenZone) {
    const char* const whole = "*WorldTime alpha + 1 EU\r\n*WorldTime beta - 5 US\r\n*WorldTime gamma + 9 JP\r\n";
    struct Row { const char* what; bool chooseMeanwhile; const char* shownAfter; } rows[] = {
        {"left alone", false, "gamma"},
        {"a double-click on the half list", true, "beta"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Watched w;
        w.Start(whole, "gamma");
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_STREQ(gState.list.current->name, "gamma");
        ASSERT_TRUE(w.plugin.WriteIni("*WorldTime alpha + 1 EU\r\n*WorldTime beta - 5 US\r\n"));
        ASSERT_GE(w.PumpUntilNames({"alpha", "beta"}, 3000), 0);
        EXPECT_STREQ(gState.list.current->name, "alpha");
        EXPECT_STREQ(gState.selectedName, "gamma");
        EXPECT_TRUE(w.RcHas("zonaro.selected: gamma"));
        if (r.chooseMeanwhile) {
            SendMessageA(gState.pluginWindow, WM_LBUTTONDBLCLK, 0, 0);
            ASSERT_STREQ(gState.list.current->name, "beta");
        }
        HostPump(3500);   // the writer's pause, with a look or more at the half list
        ASSERT_TRUE(w.plugin.WriteIni(whole));
        ASSERT_GE(w.PumpUntilNames({"alpha", "beta", "gamma"}, 3000), 0);
        EXPECT_STREQ(gState.list.current->name, r.shownAfter);
        EXPECT_TRUE(w.RcHas(std::string("zonaro.selected: ") + r.shownAfter));
    }
}

// A stop while the first zone stands in for the chosen one keeps the chosen one for the next start.
TEST(ListWatch, AStopWhileTheChosenZoneIsMissingKeepsIt) {
    Watched w;
    w.Start(kTwoZones, "beta");
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(w.plugin.WriteIni("*WorldTime alpha + 1 EU\r\n"));
    ASSERT_GE(w.PumpUntilNames({"alpha"}, 3000), 0);
    w.plugin.Stop();
    EXPECT_TRUE(w.RcHas("zonaro.selected: beta"));
    EXPECT_FALSE(w.RcHas("zonaro.selected: alpha"));
}

// Deleted, and the new list moved in a few seconds later (not replaced): the list shown stays,
// nothing is written in the meantime, and the new list shows with the chosen zone. No look
// makes the example list; a start or the reload command does, as they did.
TEST(ListWatch, AListGoneForAWhileKeepsTheListShownAndWritesNothing) {
    Watched w;
    w.Start(kTwoZones);
    if (testing::Test::HasFatalFailure()) return;
    std::string rcBefore = w.plugin.ReadFile("zonaro.rc");
    ASSERT_TRUE(w.plugin.WriteFile("new.tmp", "*WorldTime gamma + 9 JP\r\n*WorldTime beta - 5 US\r\n"));
    ASSERT_TRUE(DeleteFileA(w.plugin.Path("zonaro.ini").c_str()));
    HostPump(4500);   // two looks or more at a missing list
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_FALSE(gState.listEmpty);
    EXPECT_STREQ(gState.list.current->name, "beta");
    EXPECT_FALSE(w.plugin.FileExists("zonaro.ini"));
    EXPECT_EQ(w.plugin.ReadFile("zonaro.rc"), rcBefore);
    EXPECT_EQ(HostLogCount("status "), 0);
    ASSERT_TRUE(MoveFileA(w.plugin.Path("new.tmp").c_str(), w.plugin.Path("zonaro.ini").c_str()));
    EXPECT_GE(w.PumpUntilNames({"gamma", "beta"}, 3000), 0);
    EXPECT_STREQ(gState.list.current->name, "beta");
    EXPECT_EQ(w.Reads(), 1);

    ASSERT_TRUE(DeleteFileA(w.plugin.Path("zonaro.ini").c_str()));
    HostBroadcast("@Zonaro ReloadWorldTimes");
    EXPECT_EQ(Names(), (std::vector<std::string>{kDefaultListName}));
    EXPECT_NE(w.plugin.ReadFile("zonaro.ini").find("*WorldTime tovik + 1 EU\r\n"), std::string::npos);
}

// A deleted online copy is a list gone for a while: no download, online mode stays on in
// memory, in zonaro.rc and in the menu, and the copy shows once it is back.
TEST(ListWatch, ADeletedOnlineCopyNeitherDownloadsNorSwitchesOnlineModeOff) {
    Watched w;
    w.Start(kTwoZones, "beta", true);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(DeleteFileA(w.plugin.Path("online.ini").c_str()));
    HostPump(4500);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_TRUE(gState.settings.online);
    EXPECT_TRUE(w.RcHas("zonaro.online: true"));
    EXPECT_EQ(HostLogCount("status "), 0);   // "Synchronizing..." comes first of any download
    EXPECT_EQ(HostLogCount("errorbox "), 0);
    EXPECT_FALSE(w.plugin.FileExists("online.ini"));
    EXPECT_FALSE(w.plugin.FileExists("online.~dl"));
    ShowContextMenu();
    EXPECT_TRUE(HostLogHas("menu |   item Online mode|@Zonaro ToggleOnlineMode|checked"));
    ASSERT_TRUE(w.plugin.WriteFile("online.ini", "*WorldTime shared + 3 EU\r\n*WorldTime beta - 5 US\r\n"));
    EXPECT_GE(w.PumpUntilNames({"shared", "beta"}, 3000), 0);
    EXPECT_STREQ(gState.list.current->name, "beta");
    EXPECT_TRUE(gState.settings.online);
}

// In online mode the downloaded copy is the list in use; the local list is not watched.
TEST(ListWatch, OnlineModeWatchesTheOnlineCopyOnly) {
    Watched w;
    w.Start(kTwoZones, "beta", true);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(w.plugin.WriteIni("*WorldTime local + 1 EU\r\n"));
    HostPump(4500);
    EXPECT_EQ(w.Reads("zonaro.ini") + w.Reads("online.ini"), 0);
    ASSERT_TRUE(w.plugin.WriteFile("online.ini", "*WorldTime shared + 3 EU\r\n*WorldTime beta - 5 US\r\n"));
    EXPECT_GE(w.PumpUntilNames({"shared", "beta"}, 3000), 0);
    EXPECT_EQ(w.Reads("online.ini"), 1);
    EXPECT_EQ(w.Reads("zonaro.ini"), 0);
}

TEST(ListWatch, TheReloadCommandReadsTheListAtOnce) {
    Watched w;
    w.Start(kTwoZones);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(w.plugin.WriteIni("*WorldTime gamma + 9 JP\r\n*WorldTime BETA - 5 US\r\n"));
    HostBroadcast("@Zonaro reloadworldtimes");
    EXPECT_EQ(w.Reads(), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"gamma", "BETA"}));
    EXPECT_STREQ(gState.list.current->name, "BETA");
    HostPump(2500);   // the watch saw the file as the command read it
    EXPECT_EQ(w.Reads(), 1);
}

}  // namespace
