// The list file watched while the plugin runs: an edit shows within three seconds, an untouched
// file is never read again, a file still being written waits until it is whole, a deleted list
// is made anew, and "@Zonaro ReloadWorldTimes" reads it at once.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"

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
};

TEST(ListWatch, AnEditShowsWithinThreeSecondsAndAnUntouchedFileIsNotReadAgain) {
    Watched w;
    w.Start(kTwoZones);
    if (testing::Test::HasFatalFailure()) return;
    HostPump(4500);   // two looks or more at an untouched file
    EXPECT_EQ(w.Reads(), 0);
    struct Row { const char* list; std::vector<std::string> names; } rows[] = {
        {"*WorldTime gamma + 9 JP\r\n*WorldTime beta - 5 US\r\n", {"gamma", "beta"}},
        // The same size as before: only the last-write time tells.
        {"*WorldTime delta + 9 JP\r\n*WorldTime beta - 5 US\r\n", {"delta", "beta"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        HostPump(100);   // a last-write time of its own
        HostClearLog();
        ASSERT_TRUE(w.plugin.WriteIni(r.list));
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

// As at a first start without a list: the example list is written and shown.
TEST(ListWatch, ADeletedListIsMadeAnewAsAtTheFirstStart) {
    Watched w;
    w.Start(kTwoZones);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(DeleteFileA(w.plugin.Path("zonaro.ini").c_str()));
    EXPECT_GE(w.PumpUntilNames({kDefaultListName}, 3000), 0);
    EXPECT_NE(w.plugin.ReadFile("zonaro.ini").find("*WorldTime tovik + 1 EU\r\n"), std::string::npos);
    HostPump(4500);   // the file it wrote itself is no change
    EXPECT_EQ(w.Reads(), 1);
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
