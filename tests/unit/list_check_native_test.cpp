// The list checker against the build machine's tz database: every country code of ISO 3166 is a
// location it knows, warned about only where that country's clocks change.
#include "config/list_check.h"
#include "minihost/core/tokenize.h"

#include <gtest/gtest.h>
#include <fstream>
#include <string>

TEST(ListCheckNative, EveryCountryCodeIsKnown) {
    std::ifstream tab("/usr/share/zoneinfo/iso3166.tab");
    ASSERT_TRUE(tab.good());
    const long long now = 1768478400;   // 2026-01-15T12:00Z
    int codes = 0, warned = 0;
    std::string row;
    while (std::getline(tab, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::string code = row.substr(0, 2);
        SCOPED_TRACE(code);
        std::string line = "*WorldTime Somewhere + 0 " + code;
        char buffers[5][64], remainder[64];
        char* tokens[5] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]};
        const char* const view[5] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]};
        int count = TokenizeLine(line.c_str(), tokens, 5, sizeof buffers[0], remainder, sizeof remainder);
        static LineCheck check;
        CheckListLine(line.c_str(), count, view, remainder, now, &check);
        ++codes;
        EXPECT_EQ(check.outcome, OUTCOME_ACCEPTED);
        ASSERT_LE(check.warningCount, 1);
        if (check.warningCount) {
            ++warned;
            EXPECT_EQ(std::string(check.warnings[0]).find(code + " is a country code without a rule"), 0u)
                << check.warnings[0];
        }
    }
    EXPECT_EQ(codes, kCountryCodeCount);
    // Many countries change their clocks (all of Europe's), most do not.
    EXPECT_GT(warned, 40);
    EXPECT_LT(warned, codes / 2);
}
