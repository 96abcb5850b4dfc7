// Names in any language where the host meets them: menu titles and status texts in the ANSI
// code page, menu commands and the remembered name in the list's own bytes, and a list saved
// as UTF-16 named in a status text.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "window/window.h"

namespace {

// São_Paulo and Kraków in UTF-8, Zürich in Windows-1252, Łódź (no Windows-1252 form) in UTF-8.
const char* const kSaoPaulo = "S\xC3\xA3o_Paulo";
const char* const kKrakow = "Krak\xC3\xB3w";
const char* const kZurich1252 = "Z\xFCrich";
const char* const kLodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";

std::string ListOf(std::initializer_list<const char*> names) {
    std::string list;
    for (const char* name : names) list += std::string("*WorldTime ") + name + " + 1 EU\r\n";
    return list;
}

struct Started {
    PluginCase plugin;

    void Start(const std::string& list, const char* selected) {
        plugin.Open();
        ASSERT_TRUE(plugin.WriteRc(RcText({(std::string("zonaro.selected: ") + selected).c_str(),
                                           "zonaro.autocycle: false"})));
        ASSERT_TRUE(plugin.WriteIni(list));
        ASSERT_EQ(plugin.Start(THROUGH_BEGIN_PLUGIN), 0);
        HostPump(20);
        HostClearLog();
    }
    void RightClick() const { SendMessageA(gState.pluginWindow, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(5, 5)); }
};

// The titles the host is given are ANSI text, each command the list's bytes, and choosing an
// item selects its zone, announced in ANSI text and remembered in the list's bytes.
TEST(ListNames, MenuTitlesAndStatusTextsAreAnsiWhileCommandsKeepTheListsBytes) {
    if (GetACP() != 1252) GTEST_SKIP() << "the expected titles are Windows-1252 text";
    struct Row { const char* name; const char* title; } rows[] = {
        {kSaoPaulo, "S\xE3o_Paulo"},
        {kKrakow, "Krak\xF3w"},
        {kZurich1252, kZurich1252},   // ANSI already: unchanged
        {kLodz, "L\xF3" "dz"},        // as close as Windows-1252 comes
    };
    Started s;
    s.Start(ListOf({kSaoPaulo, kKrakow, kZurich1252, kLodz}), kSaoPaulo);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_STREQ(gState.list.current->name, kSaoPaulo);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        HostClearLog();
        std::string command = std::string("@Zonaro ChangeTo ") + r.name;
        const char* mark = gState.list.current->name == std::string(r.name) ? "checked" : "unchecked";
        HostChooseMenuItem(command.c_str());
        s.RightClick();
        HostPump(50);
        EXPECT_TRUE(HostLogHas(std::string("menu |   item ") + r.title + "|" + command + "|" + mark));
        EXPECT_STREQ(gState.list.current->name, r.name);
        EXPECT_TRUE(HostLogHas(std::string("status Zonaro -> ") + r.title + " selected!"));
        EXPECT_NE(s.plugin.ReadFile("zonaro.rc").find(std::string("zonaro.selected: ") + r.name + "\r\n"),
                  std::string::npos);
    }
    // A double-click announces the next zone the same way.
    HostClearLog();
    SendMessageA(gState.pluginWindow, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(5, 5));
    EXPECT_TRUE(HostLogHas("status Zonaro -> S\xE3o_Paulo selected!"));
}

// Names are found without case by Unicode's folding, accents kept, and a name not found is
// quoted in ANSI text as a found one is announced.
TEST(ListNames, ChangeToFoldsCaseBeyondAsciiAndQuotesInAnsi) {
    if (GetACP() != 1252) GTEST_SKIP() << "the expected texts are Windows-1252 text";
    const char* const zurich = "Z\xC3\xBCrich";
    struct Row { const char* argument; const char* current; const char* status; } rows[] = {
        {"Z\xC3\x9CRICH", zurich, "Z\xFCrich selected!"},                       // ZÜRICH
        {"KRAK\xC3\x93W", kKrakow, "Krak\xF3w selected!"},                     // KRAKÓW
        {"\xC5\x82\xC3\x93" "D\xC5\xB9", kLodz, "L\xF3" "dz selected!"},           // łÓDŹ
        {"ZURICH", nullptr, "Could not find \"ZURICH\"!"},
        {"Z\xC3\xBCrich_x", nullptr, "Could not find \"Z\xFCrich_x\"!"},
        {"Z\xFCRICH", nullptr, "Could not find \"Z\xFCRICH\"!"},                // ANSI: not the UTF-8 name
    };
    Started s;
    s.Start(ListOf({kSaoPaulo, zurich, kKrakow, kLodz}), kSaoPaulo);
    if (testing::Test::HasFatalFailure()) return;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        HostClearLog();
        const WorldTimeEntry* before = gState.list.current;
        HostBroadcast((std::string("@Zonaro ChangeTo ") + r.argument).c_str());
        EXPECT_EQ(HostEvents(), (std::vector<std::string>{"broadcast @Zonaro ChangeTo " + std::string(r.argument),
                                                          std::string("status Zonaro -> ") + r.status}));
        if (r.current) {
            EXPECT_STREQ(gState.list.current->name, r.current);
        } else {
            EXPECT_EQ(gState.list.current, before);
        }
    }
}

// The host's reader reads bytes, so a UTF-16 list is not read; its user is told how to save it.
// A UTF-8 list with its byte order mark is read as any other.
TEST(ListNames, AUtf16ListIsNamedInAStatusTextAndAUtf8OneIsRead) {
    std::string utf16le, utf16be;
    for (char c : std::string("*WorldTime Oslo + 1 EU\r\n")) {
        utf16le += c;
        utf16le += '\0';
        utf16be += '\0';
        utf16be += c;
    }
    const char* const told = "status Zonaro -> zonaro.ini is saved as UTF-16 (Unicode): save it as UTF-8 or ANSI!";
    struct Row { std::string list; bool told; const char* first; } rows[] = {
        {"\xFF\xFE" + utf16le, true, nullptr},
        {"\xFE\xFF" + utf16be, true, nullptr},
        // Without a byte order mark, as some editors save it: told alike.
        {utf16le, true, nullptr},
        {utf16be, true, nullptr},
        {"\xEF\xBB\xBF" + ListOf({kSaoPaulo}), false, kSaoPaulo},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.list.substr(0, 4)));
        PluginCase c;
        c.Open();
        ASSERT_TRUE(c.WriteIni(r.list));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        EXPECT_EQ(HostLogCount(told), r.told ? 1 : 0);
        EXPECT_EQ(gState.listEmpty, r.first == nullptr);
        if (r.first) { EXPECT_STREQ(gState.list.head->name, r.first); }
        // Saved again as the status text says, it is read at the next reload.
        ASSERT_TRUE(c.WriteIni(ListOf({kKrakow})));
        HostClearLog();
        ReloadWorldTimes();
        EXPECT_EQ(HostLogCount("status "), 0);
        ASSERT_FALSE(gState.listEmpty);
        EXPECT_STREQ(gState.list.head->name, kKrakow);
    }
}

}  // namespace
