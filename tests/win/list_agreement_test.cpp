// The plugin and zonaro-cli on the same lists: check accepts exactly the zones the plugin takes,
// in order, and times shows them; a zone that its name can never choose in the plugin is warned about,
// and every line meant as a zone that the plugin drops is skipped or warned about.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "state/plugin_state.h"
#include "tests/win/support/plugin_case.h"
#include "tests/win/support/run_cli.h"

namespace {

// What zonaro-cli check says of each line, by line number.
struct Checked {
    int exitCode = -1;
    // A vector rather than a map keeps the order of the output and repeated names, so it can be
    // compared with the plugin's list one by one.
    std::vector<std::pair<int, std::string>> accepted;   // line, name
    std::map<int, std::string> verdicts;
    // A line can have several warnings, and an accepted line can have them besides its verdict.
    std::map<int, std::vector<std::string>> warnings;
};

// Sorts the checker's output by line number: warnings gather in a list for each line, while any
// other text is the verdict, a later one replacing an earlier.
Checked RunCheck(const std::string& path) {
    Checked c;
    std::string out;
    c.exitCode = RunCliToPipe("check \"" + path + "\"", &out);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(": ");
        // Keeps only output of the form "12: text": the first character that is no digit must be
        // the colon itself. For "12: accepted Oslo" both positions are 2. A colon at 0 would pass
        // that comparison without any number, so it is ruled out first.
        if (colon == std::string::npos || colon == 0 || line.find_first_not_of("0123456789") != colon) continue;
        int number = atoi(line.c_str());
        std::string said = line.substr(colon + 2);
        if (said.compare(0, 9, "warning: ") == 0) {
            c.warnings[number].push_back(said.substr(9));
            continue;
        }
        c.verdicts[number] = said;
        // The name runs from offset 9 to the next space: in "accepted Oslo + 1" that space is at
        // 13, which gives 4 characters. With no further space the length is huge and substr takes
        // the rest.
        if (said.compare(0, 9, "accepted ") == 0) c.accepted.push_back({number, said.substr(9, said.find(' ', 9) - 9)});
    }
    return c;
}

// The zones' names zonaro-cli times prints, in order, and its exit code.
int RunTimes(const std::string& path, std::vector<std::string>* names) {
    std::string out;
    // A fixed instant keeps the output independent of the clock.
    int code = RunCliToPipe("times \"" + path + "\" --at 2026-07-01T12:00Z", &out);
    std::istringstream lines(out);
    std::string line;
    names->clear();
    while (std::getline(lines, line)) names->push_back(line.substr(0, line.find('\t')));
    return code;
}

bool WarnedWith(const Checked& c, int line, const char* words) {
    auto found = c.warnings.find(line);
    if (found == c.warnings.end()) return false;
    for (const std::string& w : found->second)
        if (w.find(words) != std::string::npos) return true;
    return false;
}

std::string Zones(int count, const char* prefix) {
    std::string list;
    for (int i = 0; i < count; ++i) list += "*WorldTime " + std::string(prefix) + std::to_string(i) + " + 1 EU\r\n";
    return list;
}

std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// Puts a zero byte after each byte, which is little-endian UTF-16 for ASCII text only. The zero is
// added as a char, since the literal "\0" would add nothing.
std::string Utf16WithoutMark(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string(1, c) + '\0';
    return out;
}

// Line numbers count from 1, as the checker prints them.
struct Row {
    const char* what;
    std::string list;
    std::set<int> skipped;   // lines meant as zones that the plugin drops: the checker skips them
    std::set<int> warned;    // lines the plugin reads otherwise than meant: the checker warns
};

// Each row's list is loaded by the plugin, then the same file is given to check and times, and
// their names are compared with the plugin's.
TEST(ListAgreement, ThePluginAndTheCheckerTakeTheSameZones) {
    const std::string comment = "!" + std::string(1022, 'c') + "\r\n";   // 1024 bytes with its line end
    const Row rows[] = {
        {"a plain list", "! zones\r\n*WorldTime Oslo + 1 EU\r\n\r\n*WorldTime \"Tokyo\" + 9 JP\r\n", {}, {}},
        {"10,001 zones", Zones(10001, "z"), {10001}, {}},
        {"a zone after 16 MiB of comments", Repeat(comment, 16384) + "*WorldTime late + 1 EU\r\n", {16385}, {}},
        {"a zone that ends at 16 MiB", Repeat(comment, 16383) + "!" + std::string(999, 'c') +
                                           "\r\n*WorldTime late + 1 EU\r\n",
         {}, {}},
        {"the keyword broken by a blank", "* WorldTime Spaced + 1 EU\r\n*WorldTime Oslo + 1 EU\r\n", {1}, {}},
        {"two zone lines run together", "*WorldTime Oslo + 1 EU *WorldTime Lima - 5 PE\r\n", {}, {1}},
        {"words after the location", "*WorldTime Oslo + 1 EU and more\r\n*WorldTime Rome + 1 EU ! a comment\r\n",
         {}, {1}},
        {"a copy of a line", "*WorldTime Oslo + 1 EU\r\n*WorldTime Rome + 1 EU\r\n*WorldTime Oslo + 1 EU\r\n", {},
         {3}},
        {"names but for case", "*WorldTime Dup + 1 EU\r\n*WorldTime dup + 2 EU\r\n", {}, {2}},
        {"names but for case beyond ASCII",
         "*WorldTime Z\xC3\xBCrich + 1 EU\r\n*WorldTime ZURICH + 1 EU\r\n*WorldTime Z\xC3\x9CRICH + 1 EU\r\n", {},
         {3}},
        {"a line longer than the reader's buffer", "*WorldTime " + std::string(5000, 'n') + " + 1 EU\r\n"
                                                   "*WorldTime Oslo + 1 EU\r\n",
         {1}, {}},
        {"UTF-16 without a byte order mark", Utf16WithoutMark("*WorldTime Oslo + 1 EU\r\n"), {1}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PluginCase c;
        c.Open();
        // The list has to be on disk before Start, which is when the plugin loads it.
        ASSERT_TRUE(c.WriteIni(r.list));
        ASSERT_EQ(c.Start(THROUGH_BEGIN_PLUGIN), 0);
        std::vector<std::string> names;
        std::vector<bool> choosable;
        for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) {
            names.push_back(e->name);
            // An entry can be chosen only if looking up its name leads back to itself. With Dup
            // and then dup, the second lookup finds the first entry, so the second is not
            // choosable.
            choosable.push_back(FindEntry(&gState.list, e->name) == e);
        }
        // Stays 0 unless the plugin reports lines over the limit; the count is read from just
        // after the status prefix.
        int pluginSkipped = 0;
        for (const std::string& event : HostEvents())
            if (event.find("lines skipped: a list holds at most 10000 zones!") != std::string::npos)
                pluginSkipped = atoi(event.c_str() + strlen("status Zonaro -> "));
        c.Stop();

        Checked checked = RunCheck(c.Path("zonaro.ini"));
        // A list that yields no zone, such as the UTF-16 one, must make the tool exit with 1.
        EXPECT_EQ(checked.exitCode, names.empty() ? 1 : 0);
        std::vector<std::string> checkerNames;
        for (const auto& a : checked.accepted) checkerNames.push_back(a.second);
        EXPECT_EQ(checkerNames, names);
        // The loop below pairs both lists by index, so it needs them equal.
        if (checkerNames != names) continue;
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            // Checked both ways: a missing warning fails, and so does a needless one.
            EXPECT_EQ(WarnedWith(checked, checked.accepted[i].first, "always choose"), !choosable[i]);
        }
        std::vector<std::string> timesNames;
        EXPECT_EQ(RunTimes(c.Path("zonaro.ini"), &timesNames), names.empty() ? 1 : 0);
        EXPECT_EQ(timesNames, names);   // the times the tool shows are of the same zones
        int checkerPastCount = 0;
        // Each comparison adds 0 or 1, so this counts the lines refused for the limit: 1 for the
        // list of 10,001 zones.
        for (const auto& v : checked.verdicts) checkerPastCount += v.second.find("holds at most") != std::string::npos;
        EXPECT_EQ(checkerPastCount, pluginSkipped);
        for (int line : r.skipped) {
            SCOPED_TRACE(line);
            // A line without a verdict gives an empty string here, which fails the comparison.
            EXPECT_EQ(checked.verdicts[line].compare(0, 8, "skipped:"), 0) << checked.verdicts[line];
        }
        for (int line : r.warned) {
            SCOPED_TRACE(line);
            EXPECT_FALSE(checked.warnings[line].empty());
        }
    }
}

}  // namespace
