// The world-time list read through the real host reader and tokenizer: the default list,
// accepted and skipped lines, awkward files, the remembered zone, online fallback, the editor.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "config/config.h"
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"

namespace {

// Each test opens a PluginCase, writes its list and settings files, starts the plugin and then
// reads the linked list the loader left in the global gState. Expected entries are written as
// short texts, so a chain of structs can be compared with a vector of strings in one step. Files
// must be in place before Start, because the list is loaded during it. The out-of-memory test
// differs: it calls the loader directly and prepares and clears gState.list itself. This constant
// is compared byte for byte with the file that a first start writes, CRLF line ends included.
const char* const kDefaultList =
    "!----------------------------------------------------\r\n"
    "!*WorldTime displayname +/- hours location\r\n"
    "! NOTE: Hours -> offset from GMT\r\n"
    "!       Location -> currently EU/US/CA/MX/NZ/JP only\r\n"
    "!----------------------------------------------------\r\n"
    "*WorldTime tovik + 1 EU\r\n";

// The chain as "name sign hours location" texts, checking its links on the way.
std::vector<std::string> Chain() {
    // EXPECT lets the walk go on after a broken link, so one run shows the whole chain. After the
    // loop prev is the last entry visited, or null for an empty list, so the tail check covers
    // both cases.
    std::vector<std::string> out;
    const WorldTimeEntry* prev = nullptr;
    for (const WorldTimeEntry* e = gState.list.head; e; prev = e, e = e->next) {
        EXPECT_EQ(e->prev, prev);
        out.push_back(std::string(e->name) + (e->ahead ? " + " : " - ") + std::to_string(e->hours) + " " + e->location);
    }
    EXPECT_EQ(gState.list.tail, prev);
    return out;
}

// Follows only the next links and keeps file order and duplicates; Chain is the one that checks
// prev and tail.
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) out.push_back(e->name);
    return out;
}

TEST(WorldTimes, FirstStartWritesTheDefaultListAndLoadsTovik) {
    PluginCase c;
    c.Open();
    // No list file is written before this start, which is what makes the plugin create one.
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_EQ(c.ReadFile("zonaro.ini"), kDefaultList);
    EXPECT_EQ(std::string(gState.iniPath), c.Path("zonaro.ini"));
    EXPECT_EQ(Chain(), std::vector<std::string>{"tovik + 1 EU"});
    EXPECT_EQ(gState.list.current, gState.list.head);
    EXPECT_FALSE(gState.listEmpty);
    EXPECT_STREQ(gState.list.head->timeText, "");
    EXPECT_FALSE(c.FileExists("online.ini"));
}

TEST(WorldTimes, LinesThroughTheHostReaderAndTokenizer) {
    // A null entry means the line must be skipped. The rows go into one file, so a refused line
    // must also not stop those after it. The "west" row pins two conversions: a sign other than
    // "+" counts as behind, and 4.5 hours is cut to 4. In "joined", "+1" without a space is
    // refused, since sign and hours must be separate words.
    struct Row { const char* line; const char* entry; } rows[] = {
        {"*WorldTime tokyo + 9 JP", "tokyo + 9 JP"},
        {"*worldtime lower - 5 US", "lower - 5 US"},
        {"  *WorldTime   spaced   +   2   EU  ", "spaced + 2 EU"},
        {"*WorldTime extra + 3 NZ and more words", "extra + 3 NZ"},
        {"*WorldTime west x 4.5 CA", "west - 4 CA"},
        {"*WorldTime joined +1 EU", nullptr},
        {"*WorldTime nolocation + 1", nullptr},
        {"*WorldTime \"New York\" - 5 US", nullptr},
        {"*WorldTime \"\" + 1 EU", nullptr},                 // no name
        {"*Worldtimes other + 1 EU", nullptr},
        {"! *WorldTime comment + 1 EU", nullptr},
        {"", nullptr},
    };
    PluginCase c;
    c.Open();
    std::string text;
    std::vector<std::string> expected;
    for (const Row& r : rows) {
        text += std::string(r.line) + "\r\n";
        if (r.entry) expected.push_back(r.entry);
    }
    ASSERT_TRUE(c.WriteIni(text));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_EQ(Chain(), expected);
}

TEST(WorldTimes, RememberedZoneSelectedAgain) {
    // The list holds both "Beta" and "beta". Asking for "beta" must give "Beta", so the match
    // ignores case and the first entry wins even over a later exact one. An empty or unknown name
    // selects the first entry.
    struct Row { const char* selected; const char* current; } rows[] = {
        {"", "alpha"}, {"beta", "Beta"}, {"BETA", "Beta"}, {"gamma", "gamma"}, {"missing", "alpha"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.selected);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteIni("*WorldTime alpha + 1 EU\r\n*WorldTime Beta + 2 EU\r\n"
                               "*WorldTime beta + 3 EU\r\n*WorldTime gamma - 4 US\r\n"));
        std::string selected = std::string("zonaro.selected: ") + r.selected;
        ASSERT_TRUE(c.WriteRc(RcText({selected.c_str()})));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        ASSERT_NE(gState.list.current, nullptr);
        EXPECT_STREQ(gState.list.current->name, r.current);
    }
}

TEST(WorldTimes, TenThousandEntriesLoadAndAreFreed) {
    PluginCase c;
    c.Open();
    std::string text;
    // Hours cycle through 0 to 24; the last entry has 9999 % 25 = 24, which the check of the
    // chain's end relies on.
    for (int i = 0; i < 10000; ++i) text += "*WorldTime zone" + std::to_string(i) + " + " + std::to_string(i % 25) + " EU\r\n";
    ASSERT_TRUE(c.WriteIni(text));
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.selected: zone9999"})));
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    {
        // The inner scope frees these 10,000 copied texts before the heap is counted below, so
        // they cannot stand in for the plugin's own blocks.
        std::vector<std::string> chain = Chain();
        ASSERT_EQ(chain.size(), 10000u);
        EXPECT_EQ(chain.front(), "zone0 + 0 EU");
        EXPECT_EQ(chain.back(), "zone9999 + 24 EU");
    }
    EXPECT_EQ(gState.list.current, gState.list.tail);
    // At least one heap block for each entry, which shows that the counter sees the chain at all;
    // without this the check after Stop could pass for nothing.
    EXPECT_GE(CurrentResourceCounts().heapBlocks, before.heapBlocks + 10000);
    c.Stop();
    // The log is emptied before the last count to keep its blocks out of it. The margin of 100 is
    // far below 10,000, so a chain left unfreed would fail the test.
    HostClearLog();
    ResourceCounts after = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_LT(after.heapBlocks, before.heapBlocks + 100);   // the host's log and caches, not the chain
}

// A list far past the bound: the first 10,000 zones load in memory that follows their texts, the
// user is told once how many accepted lines were left out, and the plugin paints, stops and saves.
TEST(WorldTimes, HugeListLoadsTenThousandZonesAndSaysHowManyWereSkipped) {
    PluginCase c;
    c.Open();
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "*WorldTime zone" + std::to_string(i) + " + 1 EU\r\n";
        // Adds 200 comments and 200 refused names among the zones. The reported number must stay
        // 200000 - 10000 = 190000, so neither kind may be counted as skipped.
        if (i % 1000 == 999) text += "! a comment is not counted\r\n*WorldTime \"two words\" + 1 EU\r\n";
    }
    ASSERT_TRUE(c.WriteIni(text));
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.selected: zone9999", "zonaro.x: 20"})));
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    // Taken before Names() copies the texts, so the memory figure covers the start alone.
    ResourceCounts started = CurrentResourceCounts();
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 10000u);
    EXPECT_EQ(names.back(), "zone9999");
    EXPECT_EQ(gState.list.current, gState.list.tail);
    EXPECT_EQ(HostLogCount("status "), 1);
    EXPECT_TRUE(HostLogHas("status Zonaro -> 190000 lines skipped: a list holds at most 10000 zones!"));
    // About a hundred bytes a zone; three 4096-byte texts each would be over 120 MB.
    EXPECT_LT(started.heapBytes - before.heapBytes, 2u * 1024 * 1024);
    // timeText is still empty after a start, so the clock is updated first. RDW_UPDATENOW then
    // makes the window paint before the call returns, while the full list is loaded.
    UpdateClock();
    RedrawWindow(gState.pluginWindow, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_STRNE(gState.list.current->timeText, "");
    // Differs from the 20 in the settings file, so finding 25 there after Stop proves that the
    // file was written again.
    gState.settings.x = 25;
    c.Stop();
    StopResourceCounting();
    EXPECT_EQ(ReadInt(c.Path("zonaro.rc").c_str(), "zonaro.x:", -1), 25);
    EXPECT_STREQ(ReadString(c.Path("zonaro.rc").c_str(), "zonaro.selected:", "?"), "zone9999");
}

// At most 16 MiB of a list is read, counting every line the host delivers with its line end;
// what lies past that is not there.
TEST(WorldTimes, ListIsReadUpToSixteenMebibytes) {
    const std::string comment = "!" + std::string(3999, 'x');   // 4,000 bytes and a line end
    // The line end counts as one byte although the file holds CRLF. The first row counts
    // 16,776,240 bytes, 976 below the bound of 16,777,216, while the file itself has 16,780,435.
    // In the second row the count stands at 16,780,218 before the last line begins.
    struct Row { int comments; std::vector<std::string> names; } rows[] = {
        {4193, {"early", "late"}},   // 24 + 4193 * 4001 + 23 bytes: just within
        {4194, {"early"}},           // one comment more: the last line lies past the bound
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.comments);
        PluginCase c;
        c.Open();
        std::string text = "*WorldTime early + 1 EU\r\n";
        for (int i = 0; i < r.comments; ++i) text += comment + "\r\n";
        text += "*WorldTime late + 1 EU\r\n";
        ASSERT_TRUE(c.WriteIni(text));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(Names(), r.names);
        // Reaching the byte bound is silent, unlike passing the bound on zones, which reports a
        // status.
        EXPECT_EQ(HostLogCount("status "), 0);
    }
}

TEST(WorldTimes, AwkwardFilesReadWithoutHarmToTheirNeighbours) {
    std::string binary;
    // 7919 is odd, so any 256 consecutive values of i give every byte value once, NUL, CR and LF
    // among them.
    for (int i = 0; i < 3000; ++i) binary += (char)((i * 7919) % 256);
    // The length 14 keeps just "*WorldTime cut". The NUL is appended as a char, because a C string
    // literal would end there and lose the rest.
    std::string withNul = std::string("*WorldTime cut + 1 EU", 14) + '\0' + " + 1 EU\r\n*WorldTime next + 1 EU\r\n";
    // The two long rows check that an overlong line is dropped whole: its tail must not be read as
    // a line of its own, and the line after it must still load.
    struct Row { const char* what; std::string bytes; std::vector<std::string> names; } rows[] = {
        {"empty file", "", {}},
        {"binary", binary, {}},
        {"binary then a line", binary + "\r\n*WorldTime after + 1 EU\r\n", {"after"}},
        {"no final line end", "*WorldTime a + 1 EU\r\n*WorldTime b - 2 US", {"a", "b"}},
        {"LF line ends", "*WorldTime a + 1 EU\n*WorldTime b - 2 US\n", {"a", "b"}},
        {"a line longer than the buffer",
         "*WorldTime before + 1 EU\r\n*WorldTime " + std::string(5000, 'x') + " + 1 EU\r\n*WorldTime after - 3 US\r\n",
         {"before", "after"}},
        {"a long line that looks like one at the buffer's end",
         "*WorldTime before + 1 EU\r\n" + std::string(4090, ' ') + "*WorldTime inside + 1 EU\r\n*WorldTime after - 3 US\r\n",
         {"before", "after"}},
        {"NUL inside a line", withNul, {"next"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteIni(r.bytes));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(Names(), r.names);
        EXPECT_EQ(gState.listEmpty, r.names.empty());
        // Loading must leave the user's file as it was; even an empty one is not replaced by the
        // default list.
        EXPECT_EQ(c.ReadFile("zonaro.ini"), r.bytes);
    }
}

// calloc refused after a number of entries: the load keeps what it read and closes the file.
int gCallocsLeft;
// The address that ReplaceImport handed back, used both to pass calls on and to restore the
// import.
void* gRealCalloc;
void* __cdecl RationedCalloc(size_t n, size_t size) {
    // The count is tested before it drops: with 2 left, two calls pass, and the third and all
    // later ones get null.
    if (gCallocsLeft-- <= 0) return nullptr;
    return ((void* (__cdecl*)(size_t, size_t))gRealCalloc)(n, size);
}

TEST(WorldTimes, OutOfMemoryEndsTheLoadWithWhatWasRead) {
    PluginCase c;
    c.Open();
    ASSERT_TRUE(c.WriteIni("*WorldTime a + 1 EU\r\n*WorldTime b + 1 EU\r\n*WorldTime c + 1 EU\r\n*WorldTime d + 1 EU\r\n"));
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.x: 0"})));
    gCallocsLeft = 2;
    gRealCalloc = ReplaceImport("msvcrt.dll", "calloc", (void*)RationedCalloc);
    ASSERT_NE(gRealCalloc, nullptr);
    // There is no Start here, so the test sets up the state for the loader by hand: the module, an
    // empty list and local mode.
    gState.moduleHandle = c.module;
    gState.list = WorldTimeList();
    gState.settings.online = false;
    LoadWorldTimes();   // the loader alone: nothing else of the start may be refused memory
    // Restored before the checks, so that nothing after the load is refused memory.
    ReplaceImport("msvcrt.dll", "calloc", gRealCalloc);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    // Closed: a file still open without delete sharing could not be removed.
    EXPECT_TRUE(DeleteFileA(c.Path("zonaro.ini").c_str()));
    // The plugin was never started, so the test frees the entries itself.
    ClearList(&gState.list);
}

TEST(WorldTimes, OnlineModeWithoutAnOnlineListFallsBackToTheLocalOne) {
    PluginCase c;
    c.Open();
    std::string rc = RcText({"zonaro.online: true", "zonaro.selected: tovik"});
    ASSERT_TRUE(c.WriteRc(rc));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_FALSE(gState.settings.online);
    // The path of the online list is filled in even though the fallback has turned online mode
    // off.
    EXPECT_EQ(std::string(gState.onlinePath), c.Path("online.ini"));
    EXPECT_EQ(c.ReadFile("zonaro.ini"), kDefaultList);
    EXPECT_EQ(Names(), std::vector<std::string>{"tovik"});
    EXPECT_EQ(c.ReadFile("zonaro.rc"), rc);   // switched off in memory only
}

TEST(WorldTimes, OnlineModeReadsAnExistingOnlineListAndLeavesTheLocalOneAlone) {
    PluginCase c;
    c.Open();
    ASSERT_TRUE(c.WriteRc(RcText({"zonaro.online: true"})));
    ASSERT_TRUE(c.WriteFile("online.ini", "*WorldTime shared + 2 EU\r\n"));
    ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
    EXPECT_TRUE(gState.settings.online);
    EXPECT_EQ(Names(), std::vector<std::string>{"shared"});
    // Online mode neither creates the local list nor sets its path, unlike the fallback above.
    EXPECT_FALSE(c.FileExists("zonaro.ini"));
    EXPECT_STREQ(gState.iniPath, "");
}

TEST(WorldTimes, EditorOpensOnlyAnExistingLocalList) {
    // In the second row online mode is on, yet the editor must still get the local list, not
    // online.ini.
    struct Row { bool online; bool localList; } rows[] = {{false, true}, {true, true}, {false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "online " << r.online << " local " << r.localList);
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteRc(RcText({r.online ? "zonaro.online: true" : "zonaro.online: false"})));
        ASSERT_TRUE(c.WriteFile("online.ini", "*WorldTime shared + 2 EU\r\n"));
        ASSERT_TRUE(c.WriteIni("*WorldTime mine + 2 EU\r\n"));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        // Deleted only after the start, because a start in local mode would write a default list
        // in place of a missing one.
        if (!r.localList) { ASSERT_TRUE(DeleteFileA(c.Path("zonaro.ini").c_str())); }
        // Drops what the start logged, so the count below covers OpenListInEditor alone.
        HostClearLog();
        OpenListInEditor();
        std::string expected = "execute " + c.Path("zonaro.ini") + "||" + c.folder + "|1";
        EXPECT_EQ(HostLogCount("execute "), r.localList ? 1 : 0);
        if (r.localList) { EXPECT_TRUE(HostLogHas(expected)) << (HostEvents().empty() ? "" : HostEvents()[0]); }
        // Asking for the editor must not create a missing file.
        EXPECT_EQ(c.FileExists("zonaro.ini"), r.localList);
    }
}

}  // namespace
