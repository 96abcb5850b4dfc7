// The right-click menu as the host records it: items, conditions, check marks, and its release.
#include "config/world_time_list.h"
#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/resource_count.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Drives the plugin inside a recording host, right-clicks its window and compares what the host
// logged with expected menu lines. A test fills a Started with settings and zone lines, may then
// change gState by hand, and calls RightClick, after which LastMenuTree turns the log into a list
// of strings. The menu is built from gState at the moment of the click, so state has to be set
// before it. Where a test chooses an item, the choice is registered before the click and the
// message queue is pumped after it, before the broadcast and the new state are checked.
const char* const kZones =
    "*WorldTime London + 0 EU\r\n"
    "*WorldTime Berlin + 1 EU\r\n"
    "*WorldTime Tokyo + 9 JP\r\n";

// The tree the host logged for the last menu shown, without the "menu | " prefix.
std::vector<std::string> LastMenuTree() {
    // The indentation stays in the returned strings, because it is what tells the levels apart:
    // none for the title, one space for the top level, two for submenu items.
    std::vector<std::string> events = HostEvents(), tree;
    // Starting at size() covers a log with no "menu show": the second loop then begins past the
    // end and the tree comes back empty.
    size_t shown = events.size();
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == "menu show") shown = i;
    // The tree ends at the first event without the prefix, so broadcasts or status lines logged
    // after the menu do not get into it.
    for (size_t i = shown + 1; i < events.size() && events[i].compare(0, 7, "menu | ") == 0; ++i)
        tree.push_back(events[i].substr(7));
    return tree;
}

// One plugin run with its own files and window. The ASSERT macros in Start only leave Start
// itself, so a caller has to test HasFatalFailure before it uses window or gState.
struct Started {
    PluginCase plugin;
    HWND window = NULL;

    // Through beginPluginEx when the host has a slit, so the plugin is given it.
    void Start(bool slit, std::vector<const char*> rc, const char* zones = kZones) {
        plugin.options.withSlit = slit;
        plugin.Open();
        // The list is a by-value copy, so this extra line does not reach the caller's vector.
        rc.push_back("zonaro.online.url: http://127.0.0.1:9/online.ini");
        std::string text;
        for (const char* line : rc) text += std::string(line) + "\r\n";
        ASSERT_TRUE(plugin.WriteRc(text));
        ASSERT_TRUE(plugin.WriteIni(zones));
        // The same zones go into both the local list and online.ini, so a row with online mode on
        // can expect the same WorldTimes items as one with it off.
        ASSERT_TRUE(plugin.WriteFile("online.ini", zones));
        ASSERT_EQ(plugin.Start(slit ? THROUGH_BEGIN_PLUGIN_EX : THROUGH_BEGIN_PLUGIN), 0);
        window = gState.pluginWindow;
        // Start-up messages are handled first and the log emptied afterwards, so the counts a test
        // takes later cover only its own clicks.
        HostPump(20);
        HostClearLog();
    }
    // The message is chosen from the current dockedToSlit, so a test that changes the flag by hand
    // also changes the kind of click. SendMessageA returns only after the window procedure has
    // handled the click.
    void RightClick() const {
        // Floating, clicks arrive in their non-client form; docked, in client form.
        if (gState.settings.dockedToSlit)
            SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        else
            SendMessageA(window, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(5, 5));
    }
};

// Docking is missing from both lists because each row of the first test sets it from its place,
// independently of the other switches.
const char* const kAllOff[] = {"zonaro.online: false", "zonaro.12hour.display: false", "zonaro.autocycle: false",
                               "zonaro.alwaysontop: false", "zonaro.snapwindow: false",
                               "zonaro.transparency: false"};
const char* const kAllOn[] = {"zonaro.online: true", "zonaro.12hour.display: true", "zonaro.autocycle: true",
                              "zonaro.alwaysontop: true", "zonaro.snapwindow: true", "zonaro.transparency: true"};

// The top-level menu around its two submenus; zones empty: no "WorldTimes" submenu.
std::vector<std::string> Tree(const std::vector<std::string>& configuration, const std::vector<std::string>& zones,
                              bool online) {
    std::vector<std::string> tree = {"Zonaro", " Configuration"};
    for (const std::string& item : configuration) tree.push_back("  item " + item);
    if (!zones.empty()) tree.push_back(" WorldTimes");
    for (const std::string& item : zones) tree.push_back("  item " + item);
    // Online mode swaps one item for another in the same position: Synchronize when on, Edit
    // WorldTimes when off.
    tree.push_back(online ? " item Synchronize...|@Zonaro Synchronize|unchecked"
                          : " item Edit WorldTimes...|@Zonaro EditWorldTimes|unchecked");
    tree.push_back(" item Readme...|@Zonaro Readme|unchecked");
    tree.push_back(" item About Zonaro...|@Zonaro About|unchecked");
    return tree;
}

// Each row starts a fresh plugin, puts it in one state and compares the whole tree, so a missing,
// extra or misplaced item fails as surely as a wrong check mark.
TEST(ContextMenu, ItemsFollowTheStateWhenBuilt) {
    // DOCKED is reached through the settings file with a slit present. DOCKED_WITHOUT_SLIT starts
    // floating and has the flag set afterwards, and its tree has neither the window switches nor a
    // docking item.
    enum Place { FLOATING, DOCKED, DOCKED_WITHOUT_SLIT };
    const std::vector<std::string> kOffSwitches = {
        "Online mode|@Zonaro ToggleOnlineMode|unchecked",
        "12h display (AM/PM)|@Zonaro Toggle12HourDisplay|unchecked",
        "Cycle automatically|@Zonaro ToggleAutoCycle|unchecked"};
    const std::vector<std::string> kOnSwitches = {
        "Online mode|@Zonaro ToggleOnlineMode|checked",
        "12h display (AM/PM)|@Zonaro Toggle12HourDisplay|checked",
        "Cycle automatically|@Zonaro ToggleAutoCycle|checked"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The field current names the entry to select before the click, and null leaves the selection
    // as start-up made it. The field tree is the complete expected result.
    struct Row {
        const char* name;
        bool slit;
        Place place;
        bool transparencySupported;
        bool allOn;
        const char* zones;
        const char* current;
        std::vector<std::string> tree;
    } rows[] = {
        {"floating, no slit", false, FLOATING, true, false, kZones, "Berlin",
         Tree(join(kOffSwitches, {"Always on top|@Zonaro ToggleAlwaysOnTop|unchecked",
                                  "Snap window to edge|@Zonaro ToggleSnapWindowToEdge|unchecked",
                                  "Transparency|@Zonaro ToggleTransparency|unchecked"}),
              {"London|@Zonaro ChangeTo London|unchecked", "Berlin|@Zonaro ChangeTo Berlin|checked",
               "Tokyo|@Zonaro ChangeTo Tokyo|unchecked"},
              false)},
        {"floating with a slit, everything on", true, FLOATING, true, true, kZones, "Tokyo",
         Tree(join(kOnSwitches, {"Always on top|@Zonaro ToggleAlwaysOnTop|checked",
                                 "Snap window to edge|@Zonaro ToggleSnapWindowToEdge|checked",
                                 "Transparency|@Zonaro ToggleTransparency|checked",
                                 "Docked to slit|@Zonaro ToggleDockedToSlit|unchecked"}),
              {"London|@Zonaro ChangeTo London|unchecked", "Berlin|@Zonaro ChangeTo Berlin|unchecked",
               "Tokyo|@Zonaro ChangeTo Tokyo|checked"},
              true)},
        {"docked", true, DOCKED, true, true, kZones, "London",
         Tree(join(kOnSwitches, {"Docked to slit|@Zonaro ToggleDockedToSlit|checked"}),
              {"London|@Zonaro ChangeTo London|checked", "Berlin|@Zonaro ChangeTo Berlin|unchecked",
               "Tokyo|@Zonaro ChangeTo Tokyo|unchecked"},
              true)},
        {"docked by command without a slit", false, DOCKED_WITHOUT_SLIT, true, false, kZones, "Tokyo",
         Tree(kOffSwitches,
              {"London|@Zonaro ChangeTo London|unchecked", "Berlin|@Zonaro ChangeTo Berlin|unchecked",
               "Tokyo|@Zonaro ChangeTo Tokyo|checked"},
              false)},
        {"floating, no transparency support, no entries", false, FLOATING, false, true, "! none\r\n", nullptr,
         Tree(join(kOnSwitches, {"Always on top|@Zonaro ToggleAlwaysOnTop|checked",
                                 "Snap window to edge|@Zonaro ToggleSnapWindowToEdge|checked"}),
              {}, true)},
        // The check mark goes to the current entry itself, not to the first of its name.
        {"two entries of one name", false, FLOATING, true, false,
         "*WorldTime Twin + 1 EU\r\n*WorldTime Other + 3 EU\r\n*WorldTime twin + 2 EU\r\n", "second twin",
         Tree(join(kOffSwitches, {"Always on top|@Zonaro ToggleAlwaysOnTop|unchecked",
                                  "Snap window to edge|@Zonaro ToggleSnapWindowToEdge|unchecked",
                                  "Transparency|@Zonaro ToggleTransparency|unchecked"}),
              {"Twin|@Zonaro ChangeTo Twin|unchecked", "Other|@Zonaro ChangeTo Other|unchecked",
               "twin|@Zonaro ChangeTo twin|checked"},
              false)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Started s;
        // Both ends of the range must hang on the same condition, since a begin from one array and
        // an end from the other would not form a valid range.
        std::vector<const char*> rc(r.allOn ? std::begin(kAllOn) : std::begin(kAllOff),
                                    r.allOn ? std::end(kAllOn) : std::end(kAllOff));
        rc.push_back(r.place == DOCKED ? "zonaro.dockedtoslit: true" : "zonaro.dockedtoslit: false");
        s.Start(r.slit, rc, r.zones);
        if (testing::Test::HasFatalFailure()) return;
        // This checks what the settings file alone produced, so it has to come before the flag is
        // forced on the next line.
        ASSERT_EQ(gState.settings.dockedToSlit, r.place == DOCKED);
        if (r.place == DOCKED_WITHOUT_SLIT) gState.settings.dockedToSlit = true;
        gState.transparencySupported = r.transparencySupported;
        // The null test comes first because building a std::string from a null pointer is
        // undefined. "second twin" is a marker and not a zone name: it stands for the tail, the
        // third entry "twin", which a lookup by name could confuse with "Twin".
        if (r.current && std::string(r.current) == "second twin")
            gState.list.current = gState.list.tail;
        else if (r.current)
            gState.list.current = FindEntry(&gState.list, r.current);
        // Read after the state was changed by hand and just before the click, so a difference
        // later can only come from showing the menu.
        std::string rcBefore = s.plugin.ReadFile("zonaro.rc");

        s.RightClick();

        EXPECT_EQ(LastMenuTree(), r.tree);
        EXPECT_EQ(HostLogCount("menu show"), 1);
        // A shown menu stays alive until the next one replaces it, so a first click deletes
        // nothing.
        EXPECT_EQ(HostLogCount("menu delete"), 0);
        // The top menu and Configuration make two; WorldTimes is the third and exists only when
        // the list has entries.
        EXPECT_EQ(HostLiveMenus(), gState.list.head ? 3 : 2);
        EXPECT_NE(gState.contextMenu, nullptr);
        // Showing the menu changes nothing by itself.
        EXPECT_EQ(s.plugin.ReadFile("zonaro.rc"), rcBefore);
        EXPECT_EQ(HostLogCount("status "), 0);
        // Takes back the flag forced for DOCKED_WITHOUT_SLIT before the plugin case goes out of
        // scope at the end of the iteration; for the other rows it changes nothing.
        gState.settings.dockedToSlit = r.place == DOCKED;
    }
}

// An entry made in memory, as a list line with this name would make it.
void AppendZone(const std::string& name) {
    // The five tokens are in the order of a list line: keyword, name, sign, offset, rule. The name
    // pointer is good only while the caller's string lives.
    const char* const tokens[5] = {"*WorldTime", name.c_str(), "+", "1", "EU"};
    WorldTimeEntry* entry = NewEntryFromTokens(tokens);
    ASSERT_NE(entry, nullptr);
    AppendEntry(&gState.list, entry);
}

// "@Zonaro ChangeTo " and the name must fit the 4096-byte command text; a name that does not
// is left out, never cut into what could be another zone's name.
TEST(ContextMenu, ANameTooLongForItsCommandIsLeftOut) {
    Started s;
    s.Start(false, {}, "*WorldTime Short + 1 EU\r\n");
    if (testing::Test::HasFatalFailure()) return;
    // One byte is kept for the terminating zero and the prefix takes 17, so with 4096 bytes the
    // room is 4096 - 1 - 17 = 4078 characters. A name of 4079 is the shortest that must be left
    // out.
    const size_t room = TEXT_SIZE - 1 - strlen("@Zonaro ChangeTo ");
    std::string fits(room, 'f'), tooLong(room + 1, 't');
    // The long name goes in ahead of the fitting one, so the test also shows that leaving an entry
    // out does not end the submenu early.
    AppendZone(tooLong);
    AppendZone(fits);
    if (testing::Test::HasFatalFailure()) return;
    s.RightClick();
    std::vector<std::string> tree = LastMenuTree();
    std::vector<std::string> zones;
    bool inZones = false;
    for (const std::string& line : tree) {
        // Lines count as zones from the WorldTimes title until one with fewer than two leading
        // spaces. Cutting after the first bar drops the label, so only command and check state are
        // compared.
        if (line == " WorldTimes") inZones = true;
        else if (line.compare(0, 2, "  ") != 0) inZones = false;
        else if (inZones) zones.push_back(line.substr(line.find('|') + 1));
    }
    EXPECT_EQ(zones, (std::vector<std::string>{"@Zonaro ChangeTo Short|checked",
                                                "@Zonaro ChangeTo " + fits + "|unchecked"}));
}

// Both rows run on the same plugin, so the checks at the end also show that toggling a setting
// left the chosen zone selected.
TEST(ContextMenu, AChoiceComesBackAsItsCommand) {
    Started s;
    s.Start(false, {"zonaro.alwaysontop: false"});
    if (testing::Test::HasFatalFailure()) return;
    struct Row { const char* command; const char* status; } rows[] = {
        {"@Zonaro ChangeTo Tokyo", "status Zonaro -> Tokyo selected!"},
        {"@Zonaro ToggleAlwaysOnTop", "status Zonaro -> Always on top enabled!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        // Without emptying the log, a line from the previous row could satisfy this row's checks.
        HostClearLog();
        // The choice must be registered before the click, because the menu is shown while
        // RightClick is still running.
        HostChooseMenuItem(r.command);
        s.RightClick();
        HostPump(50);
        EXPECT_TRUE(HostLogHas(std::string("broadcast ") + r.command));
        EXPECT_TRUE(HostLogHas(r.status));
    }
    EXPECT_STREQ(gState.list.current->name, "Tokyo");
    EXPECT_TRUE(gState.settings.alwaysOnTop);
}

// Whatever name the loader accepts, its item's command selects that very entry again.
TEST(ContextMenu, EveryZoneTheListAcceptsIsChosenByItsItem) {
    Started s;
    s.Start(false, {"zonaro.selected: plain"},
            "*WorldTime plain + 1 EU\r\n"
            "*WorldTime \"\tLead\" + 2 EU\r\n"
            "*WorldTime \"Trail\t\" + 3 EU\r\n"
            "*WorldTime \"quoted\" + 4 EU\r\n"
            "*WorldTime A&B + 5 EU\r\n"
            "*WorldTime S\xC3\xA3o_Paulo - 3 BR\r\n"    // UTF-8
            "*WorldTime Z\xFCrich + 1 EU\r\n"            // Windows-1252
            "*WorldTime last + 6 EU\r\n");
    if (testing::Test::HasFatalFailure()) return;
    int entries = 0;
    // The loop follows e->next after the command has run, so it relies on a selection leaving the
    // list's entries in place.
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next, ++entries) {
        SCOPED_TRACE(std::string("[") + e->name + "]");
        // Another entry is made current first, so a command that did nothing would be noticed. For
        // the head that is the tail, for the rest the head.
        gState.list.current = e == gState.list.head ? gState.list.tail : gState.list.head;
        std::string command = std::string("@Zonaro ChangeTo ") + e->name;
        HostChooseMenuItem(command.c_str());
        s.RightClick();
        HostPump(50);
        EXPECT_TRUE(HostLogHas("broadcast " + command));
        // Compares entry pointers and not names, so an equal name elsewhere in the list would not
        // pass.
        EXPECT_EQ(gState.list.current, e);
    }
    EXPECT_EQ(entries, 6);   // the names with a tab are no zones
}

// A long list makes a long menu of real popup items: one for each zone in list order, the
// current one checked, and the last one chosen selects the last zone. Windows scrolls a menu
// taller than the screen and has limits of its own: this is the test to run there.
TEST(ContextMenu, AListOfTwoThousandZonesHasAnItemForEach) {
    std::string zones;
    for (int i = 0; i < 2000; ++i) zones += "*WorldTime zone" + std::to_string(i) + " + 1 EU\r\n";
    Started s;
    s.Start(false, {"zonaro.selected: zone7"}, zones.c_str());
    if (testing::Test::HasFatalFailure()) return;
    HostChooseMenuItem("@Zonaro ChangeTo zone1999");
    s.RightClick();
    HostPump(50);
    std::vector<std::string> tree = LastMenuTree(), items;
    bool inZones = false;
    for (const std::string& line : tree) {
        // Collection stops at the first line that is not a two-space item, which is the top-level
        // item following the submenu.
        if (line == " WorldTimes") inZones = true;
        else if (inZones && line.compare(0, 7, "  item ") == 0) items.push_back(line.substr(7));
        else inZones = false;
    }
    // The count must be settled before the loop below indexes items up to 1999.
    ASSERT_EQ(items.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        std::string name = "zone" + std::to_string(i);
        // zone7 carries the check mark although zone1999 was chosen, because the menu was recorded
        // before the choice took effect.
        ASSERT_EQ(items[i], name + "|@Zonaro ChangeTo " + name + (i == 7 ? "|checked" : "|unchecked"));
    }
    EXPECT_TRUE(HostLogHas("broadcast @Zonaro ChangeTo zone1999"));
    EXPECT_EQ(gState.list.current, gState.list.tail);
}

TEST(ContextMenu, ThousandRightClicksLeaveOneMenuAndNoGrowth) {
    Started s;
    s.Start(false, {});
    if (testing::Test::HasFatalFailure()) return;
    // The host's log is emptied after every click, so only the plugin and its menus could grow.
    int shown = 0, deleted = 0;
    // Counts are added up before the log is cleared, since clearing resets what HostLogCount can
    // see. Only the two integers carry over between clicks, so the test itself adds no heap
    // blocks.
    auto click = [&]() {
        s.RightClick();
        HostPump(1);
        shown += HostLogCount("menu show");
        deleted += HostLogCount("menu delete");
        HostClearLog();
    };
    StartResourceCounting();
    // The second click is the first to release a menu; from then on nothing may grow.
    click();
    int liveAfterFirst = HostLiveMenus();
    click();
    ResourceCounts first = CurrentResourceCounts();
    // Two clicks are already done, so starting at 2 adds 998 and brings the total to 1000.
    for (int i = 2; i < 1000; ++i) click();
    // Taken before counting stops and before the checks below, so nothing they allocate enters the
    // comparison.
    ResourceCounts last = CurrentResourceCounts();
    StopResourceCounting();
    EXPECT_EQ(liveAfterFirst, 3);   // the menu and its two submenus
    EXPECT_EQ(HostLiveMenus(), liveAfterFirst);
    EXPECT_EQ(shown, 1000);
    // Each click but the first releases the menu before it, and the last menu is still alive,
    // hence one fewer than shown.
    EXPECT_EQ(deleted, 999);
    EXPECT_EQ(last.menus, first.menus);
    EXPECT_EQ(last.gdiObjects, first.gdiObjects);
    EXPECT_EQ(last.windows, first.windows);
    EXPECT_EQ(last.heapBlocks, first.heapBlocks);
    EXPECT_EQ(last.heapBytes, first.heapBytes);
}

}  // namespace
