// The list checker: each mistake named, with what the plugin reads and the fix; the plugin's verdict unchanged.
#include "clock/tz_names.h"
#include "config/list_check.h"
#include "config/world_time_list.h"
#include "minihost/core/tokenize.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// 2026-01-15T12:00Z: winter in the north, so standard offsets and daylight saving are both in view.
const long long kNow = 1768478400;

// What one line gave, copied into strings of its own: Check reuses a single static LineCheck, so a
// result kept by reference would change with the next call. It pairs the checker's outcome with
// the plugin's own verdict on the same parts.
struct Checked {
    LineOutcome outcome;
    std::string verdict;
    std::vector<std::string> warnings;
    ListLineVerdict pluginVerdict;
};

// Splits the line as the plugin's list is split, into at most five parts and a remainder, then
// gives the same parts to the checker and to ClassifyListLine. The day is a parameter because
// warnings about daylight saving and standard offsets depend on it.
Checked Check(const char* line, long long now = kNow) {
    // Static, which keeps these 24 KiB off the stack; each call overwrites what the call before
    // left here.
    static char buffers[5][4096], remainder[4096];
    char* tokens[5] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]};
    // The same five buffers twice: TokenizeLine writes through tokens, and the checker and the
    // classifier read through view. The two arrays must name the same buffers in the same order.
    const char* const view[5] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]};
    int count = TokenizeLine(line, tokens, 5, sizeof buffers[0], remainder, sizeof remainder);
    // Not cleared between calls, so CheckListLine has to set the outcome, verdict and warning
    // count itself; anything left over from the line before would show up as a wrong result.
    static LineCheck check;
    CheckListLine(line, count, view, remainder, now, &check);
    Checked c = {check.outcome, check.verdict, {}, ClassifyListLine(count, view)};
    // Entries from warningCount on may hold text of an earlier line, so the copy stops there.
    for (int i = 0; i < check.warningCount; ++i) c.warnings.push_back(check.warnings[i]);
    return c;
}

// One line checked on its own. The verdict and the warning are compared as whole texts, so a
// change of wording in the checker has to be made here too.
struct Row {
    const char* line;
    LineOutcome outcome;
    const char* verdict;
    const char* warning;   // the one warning expected, or null for none
};

// Runs rows that expect one warning or none. A line that rightly gives several, such as one with
// two signs, needs a test that compares the whole vector.
void ExpectRows(const Row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(rows[i].line);
        Checked c = Check(rows[i].line);
        EXPECT_EQ(c.outcome, rows[i].outcome);
        // The checker never changes what the plugin accepts.
        EXPECT_EQ(c.outcome == OUTCOME_ACCEPTED, c.pluginVerdict == LINE_ACCEPTED);
        EXPECT_EQ(c.verdict, rows[i].verdict);
        if (rows[i].warning) {
            // ASSERT rather than EXPECT: on an empty vector the next line would read an element
            // that isn't there. A failure returns from this function, so the rows after it are not
            // run.
            ASSERT_EQ(c.warnings.size(), 1u);
            EXPECT_EQ(c.warnings[0], rows[i].warning);
        } else {
            // The streamed text is evaluated only when the expectation fails, and then the vector
            // has a first element to print.
            EXPECT_TRUE(c.warnings.empty()) << c.warnings[0];
        }
    }
}

}  // namespace

TEST(ListCheck, LocationsThatAreNoCodeNameTheNearestCodesAndZones) {
    // An unknown location is a warning, not a reason to skip: the zone is still shown at the
    // line's offset. The suggestions draw on the line's name as well as on the location: UX gives
    // America/New_York on a line named New_York, but MX or US on one named Boston, which matches
    // no zone. The verdict repeats the location as typed, so eu and sg stay in lower case, and an
    // empty one leaves the verdict ending in a blank.
    const Row rows[] = {
        {"*WorldTime New_York - 5 EST", OUTCOME_ACCEPTED, "accepted New_York - 5 EST",
         "EST is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean US or America/New_York?"},
        {"*WorldTime Paris + 1 UE", OUTCOME_ACCEPTED, "accepted Paris + 1 UE",
         "UE is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean Europe/Paris?"},
        // The line's name names the zone: no rule code a letter off, whose daylight saving it lacks.
        {"*WorldTime Perth + 8 WA", OUTCOME_ACCEPTED, "accepted Perth + 8 WA",
         "WA is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean Australia/Perth?"},
        {"*WorldTime New_York - 5 UX", OUTCOME_ACCEPTED, "accepted New_York - 5 UX",
         "UX is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean America/New_York?"},
        {"*WorldTime Boston - 5 UX", OUTCOME_ACCEPTED, "accepted Boston - 5 UX",
         "UX is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean MX or US?"},
        {"*WorldTime Boston - 5 USA", OUTCOME_ACCEPTED, "accepted Boston - 5 USA",
         "USA is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean US?"},
        {"*WorldTime Rome + 1 Europe", OUTCOME_ACCEPTED, "accepted Rome + 1 Europe",
         "Europe is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean EU or Europe/Rome?"},
        {"*WorldTime Berlin + 1 cet", OUTCOME_ACCEPTED, "accepted Berlin + 1 cet",
         "cet is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean EU or Europe/Berlin?"},
        {"*WorldTime Tokyo + 9 Tokyo", OUTCOME_ACCEPTED, "accepted Tokyo + 9 Tokyo",
         "Tokyo is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean Asia/Tokyo?"},
        {"*WorldTime Nowhere + 3 XYZ", OUTCOME_ACCEPTED, "accepted Nowhere + 3 XYZ",
         "XYZ is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; write a rule code, a country code such as JP, or a zone such as Asia/Tokyo"},
        {"*WorldTime London + 0 GB", OUTCOME_ACCEPTED, "accepted London + 0 GB",
         "GB is a country code without a rule: the zone gets no daylight saving, though its country's clocks "
         "change; write a rule code or its zone, such as Europe/London"},
        {"*WorldTime Berln + 1 Europe/Berln", OUTCOME_ACCEPTED, "accepted Berln + 1 Europe/Berln",
         "Europe/Berln names no zone of the tz database; the line's offset is used, without daylight saving; "
         "nearest: Europe/Berlin, Europe/Dublin, Europe/Jersey"},
        {"*WorldTime Kolkata + 5 Asia/Kolkata", OUTCOME_ACCEPTED, "accepted Kolkata + 5 Asia/Kolkata",
         "+ 5 is not the standard offset of Asia/Kolkata today, +5:30; the zone's time is shown"},
        {"*WorldTime Nowhere + 3 \"\"", OUTCOME_ACCEPTED, "accepted Nowhere + 3 ",
         "the location is empty (\"\"): the zone gets no daylight saving; write a rule code, a country code such "
         "as JP, or a zone such as Asia/Tokyo"},
        // Codes that mean what they do: a rule, a country without daylight saving, UTC.
        {"*WorldTime Oslo + 1 eu", OUTCOME_ACCEPTED, "accepted Oslo + 1 eu", NULL},
        {"*WorldTime Tokyo + 9 JP", OUTCOME_ACCEPTED, "accepted Tokyo + 9 JP", NULL},
        {"*WorldTime Singapore + 8 sg", OUTCOME_ACCEPTED, "accepted Singapore + 8 sg", NULL},
        {"*WorldTime Sao_Paulo - 3 BR", OUTCOME_ACCEPTED, "accepted Sao_Paulo - 3 BR", NULL},
        {"*WorldTime Greenwich + 0 UTC", OUTCOME_ACCEPTED, "accepted Greenwich + 0 UTC", NULL},
        {"*WorldTime Tehran + 3:30 Asia/Tehran", OUTCOME_ACCEPTED, "accepted Tehran + 3:30 Asia/Tehran", NULL},
        // The first zone of the table is a zone like any other.
        {"*WorldTime Abidjan + 0 Africa/Abidjan", OUTCOME_ACCEPTED, "accepted Abidjan + 0 Africa/Abidjan", NULL},
        {"*WorldTime Abidjan + 1 Africa/Abidjan", OUTCOME_ACCEPTED, "accepted Abidjan + 1 Africa/Abidjan",
         "+ 1 is not the standard offset of Africa/Abidjan today, +0:00; the zone's time is shown"},
    };
    // Keeps the two Abidjan rows meaningful: they show that index 0 is not mistaken for "no zone",
    // which they can do only while Africa/Abidjan is the first entry. If the table's order
    // changes, this stops the test before the rows pass for no reason.
    ASSERT_EQ(ZoneForLocation("Africa/Abidjan"), 0);
    ExpectRows(rows, sizeof rows / sizeof rows[0]);
}

// Two signs: the second is read as the offset, and the offset as the location.
TEST(ListCheck, ASecondSignSaysEachThingReadOtherwise) {
    // The five parts are *WorldTime, A, +, - and 3, and JP is left as the remainder. So "-" is
    // taken as the offset, which has no digits and reads as 0, and 3 is taken as the location.
    Checked c = Check("*WorldTime A + - 3 JP");
    EXPECT_EQ(c.outcome, OUTCOME_ACCEPTED);
    EXPECT_EQ(c.pluginVerdict, LINE_ACCEPTED);
    EXPECT_EQ(c.verdict, "accepted A + 0 3");
    std::vector<std::string> expected = {
        "offset - is not a number: the offset used is UTC; write whole hours or H:MM",
        "offset - carries a sign of its own: + - reads as UTC; write the sign once, apart",
        "3 is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no daylight "
        "saving; write a rule code, a country code such as JP, or a zone such as Asia/Tokyo",
        "the words after the location are not read: JP; a zone line ends at its location, and a comment after it "
        "starts with !",
    };
    // Comparing the whole vector fixes the order as well as the texts: the offset's warnings come
    // first, then the location's, then the one about the remainder.
    EXPECT_EQ(c.warnings, expected);
}

// Whether a country's clocks change is judged from the day the check runs, whichever it is: a
// northern and a southern summer, and Morocco's month of Ramadan, shorter than a season.
TEST(ListCheck, ACountrysDaylightSavingIsFoundWhateverDayTheCheckRuns) {
    // London and Santiago stand for the two hemispheres and Casablanca for the short change; Tokyo
    // is the control, which must give no warning on any of the days.
    struct {
        const char* line;
        bool changes;
    } rows[] = {
        {"*WorldTime London + 0 GB", true},
        {"*WorldTime Santiago - 4 CL", true},
        {"*WorldTime Casablanca + 1 MA", true},
        {"*WorldTime Tokyo + 9 JP", false},
    };
    const long long day = 86400, first = 1767225600;   // 2026-01-01T00:00Z
    for (const auto& row : rows) {
        // 366 steps of one day, from 2026-01-01 to 2027-01-01 at midnight UTC, so a search that
        // looks too few days ahead or in one season only fails on some of them.
        for (long long now = first; now < first + 366 * day; now += day) {
            SCOPED_TRACE(std::string(row.line) + " at " + std::to_string(now));
            Checked c = Check(row.line, now);
            // ASSERT guards the read of warnings[0] below and ends the test at the first bad day,
            // rather than reporting up to 366 of them for a row.
            ASSERT_EQ(c.warnings.size(), row.changes ? 1u : 0u);
            if (row.changes) {
                // Only the part shared by all country codes is compared; the code before it and
                // the zone suggested after it differ from row to row.
                EXPECT_NE(c.warnings[0].find(" is a country code without a rule"), std::string::npos);
            }
        }
    }
}

// Read without quotes, a name with blanks shifts every later part: its second word becomes the sign.
TEST(ListCheck, NamesWithBlanksSayWhatIsReadAndTheFix) {
    // "New York - 5 US" splits into New, York, - and 5, with US left over: York is read as the
    // sign, which counts as -, the offset "-" as 0, and 5 as the location. That one cause gives
    // one warning, not one for each misread part. In quotes the name stays whole, but the plugin
    // refuses blanks in it, so the line is skipped. The suggested name trims blanks at the ends
    // and turns a run of them into one underscore. "Odd x 3 JP" has its parts in the right places,
    // so there just the sign is named.
    const Row rows[] = {
        {"*WorldTime New York - 5 US", OUTCOME_ACCEPTED, "accepted New - 0 5",
         "\"New York\" reads as the name \"New\" at UTC with location \"5\": names have no blanks, write New_York"},
        {"*WorldTime Rio de Janeiro - 3 BR", OUTCOME_ACCEPTED, "accepted Rio - 0 -",
         "\"Rio de Janeiro\" reads as the name \"Rio\" at UTC with location \"-\": names have no blanks, write "
         "Rio_de_Janeiro"},
        {"*WorldTime\tSan\tJose - 6 CR", OUTCOME_ACCEPTED, "accepted San - 0 6",
         "\"San Jose\" reads as the name \"San\" at UTC with location \"6\": names have no blanks, write San_Jose"},
        {"*WorldTime \"New York\" - 5 US", OUTCOME_SKIPPED,
         "skipped: the name \"New York\" has a blank: names have no blanks, write New_York", NULL},
        {"*WorldTime \"Cape  Town \" + 2 ZA", OUTCOME_SKIPPED,
         "skipped: the name \"Cape  Town \" has a blank: names have no blanks, write Cape_Town", NULL},
        {"*WorldTime \"\tLead\" + 2 EU", OUTCOME_SKIPPED,
         "skipped: the name \"\\tLead\" has a blank: names have no blanks, write Lead", NULL},
        {"*WorldTime Odd x 3 JP", OUTCOME_ACCEPTED, "accepted Odd - 3 JP",
         "the sign x is neither + nor -: read as - (west of UTC)"},
    };
    ExpectRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(ListCheck, OffsetsReadAsSomethingElseSayWhichOffsetIsUsed) {
    // When the minutes can't be used they are dropped, not carried over: 5:75 becomes UTC+5, not
    // 6:15. A decimal gets its H:MM form where it makes whole minutes: .5 is 30 and ,75 is 45,
    // while 5.123 would be 7.38 minutes and gets the general advice. Hours of 24 or more wrap:
    // 27:05 gives 3:05, and - 24:30 gives -0:30. A second sign is applied to the first, so - -3 is
    // UTC+3; + +14 changes nothing and passes without a warning. The locations add no warning of
    // their own, or ExpectRows would count two.
    const Row rows[] = {
        {"*WorldTime A + 5:75 JP", OUTCOME_ACCEPTED, "accepted A + 5 JP",
         "offset 5:75 has minutes of 60 or more: the offset used is UTC+5; minutes run from 00 to 59"},
        {"*WorldTime A + 5:3 JP", OUTCOME_ACCEPTED, "accepted A + 5 JP",
         "offset 5:3 has minutes of one digit: the offset used is UTC+5; minutes take two digits, 5:30 or 5:03"},
        {"*WorldTime A - 3:300 CA", OUTCOME_ACCEPTED, "accepted A - 3 CA",
         "offset 3:300 is not H:MM: the offset used is UTC-3; write whole hours or H:MM"},
        {"*WorldTime A + 5.5 IN", OUTCOME_ACCEPTED, "accepted A + 5 IN",
         "offset 5.5 is a decimal: the offset used is UTC+5; write 5:30"},
        {"*WorldTime A + 5,75 NP", OUTCOME_ACCEPTED, "accepted A + 5 NP",
         "offset 5,75 is a decimal: the offset used is UTC+5; write 5:45"},
        {"*WorldTime A + 5.123 IN", OUTCOME_ACCEPTED, "accepted A + 5 IN",
         "offset 5.123 is a decimal: the offset used is UTC+5; write hours and minutes as H:MM"},
        {"*WorldTime A + abc JP", OUTCOME_ACCEPTED, "accepted A + 0 JP",
         "offset abc is not a number: the offset used is UTC; write whole hours or H:MM"},
        {"*WorldTime A + 5h JP", OUTCOME_ACCEPTED, "accepted A + 5 JP",
         "offset 5h is more than a number: the offset used is UTC+5; write whole hours or H:MM"},
        {"*WorldTime A + 5:30h JP", OUTCOME_ACCEPTED, "accepted A + 5 JP",
         "offset 5:30h is not H:MM: the offset used is UTC+5; write whole hours or H:MM"},
        {"*WorldTime A + 5:60 JP", OUTCOME_ACCEPTED, "accepted A + 5 JP",
         "offset 5:60 has minutes of 60 or more: the offset used is UTC+5; minutes run from 00 to 59"},
        {"*WorldTime A + 24 JP", OUTCOME_ACCEPTED, "accepted A + 24 JP",
         "offset 24 is 24 hours or more and taken modulo 24 hours: the offset used is UTC"},
        {"*WorldTime A + 27:05 JP", OUTCOME_ACCEPTED, "accepted A + 27:05 JP",
         "offset 27:05 is 24 hours or more and taken modulo 24 hours: the offset used is UTC+3:05"},
        {"*WorldTime A + 25 JP", OUTCOME_ACCEPTED, "accepted A + 25 JP",
         "offset 25 is 24 hours or more and taken modulo 24 hours: the offset used is UTC+1"},
        {"*WorldTime A - 24:30 JP", OUTCOME_ACCEPTED, "accepted A - 24:30 JP",
         "offset 24:30 is 24 hours or more and taken modulo 24 hours: the offset used is UTC-0:30"},
        {"*WorldTime A - -3 JP", OUTCOME_ACCEPTED, "accepted A - -3 JP",
         "offset -3 carries a sign of its own: - -3 reads as UTC+3; write the sign once, apart"},
        {"*WorldTime A - -3:05 JP", OUTCOME_ACCEPTED, "accepted A - -3:05 JP",
         "offset -3:05 carries a sign of its own: - -3:05 reads as UTC+3:05; write the sign once, apart"},
        // Offsets as the line rules mean them.
        {"*WorldTime A + 5:30 IN", OUTCOME_ACCEPTED, "accepted A + 5:30 IN", NULL},
        {"*WorldTime A - 3:30 CA", OUTCOME_ACCEPTED, "accepted A - 3:30 CA", NULL},
        {"*WorldTime A + 0:00 JP", OUTCOME_ACCEPTED, "accepted A + 0 JP", NULL},
        {"*WorldTime A + +14 KI", OUTCOME_ACCEPTED, "accepted A + 14 KI", NULL},
        {"*WorldTime A - 23:59 JP", OUTCOME_ACCEPTED, "accepted A - 23:59 JP", NULL},
        {"*WorldTime A + 5:59 JP", OUTCOME_ACCEPTED, "accepted A + 5:59 JP", NULL},
        // A zone's offset comes from the zone: only its standard offset is compared.
        {"*WorldTime A + 5.5 Asia/Kolkata", OUTCOME_ACCEPTED, "accepted A + 5 Asia/Kolkata",
         "+ 5 is not the standard offset of Asia/Kolkata today, +5:30; the zone's time is shown"},
    };
    ExpectRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(ListCheck, LinesThatAreNoZoneLineAreIgnoredAndBrokenOnesSayWhy) {
    // Ignored means the line was not meant as a zone, skipped that it was but can't be used; the
    // plugin shows neither. The keyword may be up to two edits off and still count as meant:
    // *WrldTme is two away and skipped, *WrldTm is three away and ignored. Case doesn't matter, so
    // *worldtime is reported for its missing parts, not for its spelling. With four parts the
    // advice depends on the cause: +1 joined to its sign gets its own hint, while a missing
    // location gets the general form of a line. An unclosed quote swallows the rest of the line:
    // before the name it leaves too few parts, before the location the five parts are still there.
    const Row rows[] = {
        {"! my zones", OUTCOME_IGNORED, "ignored: a comment", NULL},
        {"!*WorldTime tovik + 1 EU", OUTCOME_IGNORED, "ignored: a comment", NULL},
        {"zonaro.x: 0", OUTCOME_IGNORED,
         "ignored: no zone line (a zone line starts with *WorldTime, a comment with !)", NULL},
        {"\"\"", OUTCOME_IGNORED, "ignored: no zone line (a zone line starts with *WorldTime, a comment with !)",
         NULL},
        {"WorldTime London + 0 EU", OUTCOME_SKIPPED, "skipped: WorldTime is not the keyword: write *WorldTime", NULL},
        {"*WorldTimes London + 0 EU", OUTCOME_SKIPPED, "skipped: *WorldTimes is not the keyword: write *WorldTime",
         NULL},
        {"*WrldTme London + 0 EU", OUTCOME_SKIPPED, "skipped: *WrldTme is not the keyword: write *WorldTime", NULL},
        {"*WrldTm London + 0 EU", OUTCOME_IGNORED,   // three edits away: some other text
         "ignored: no zone line (a zone line starts with *WorldTime, a comment with !)", NULL},
        {"*WorldTimeLondon + 0 EU", OUTCOME_SKIPPED,
         "skipped: *WorldTimeLondon: the keyword stands alone, write *WorldTime London", NULL},
        {"*WorldTime Paris +1 EU", OUTCOME_SKIPPED,
         "skipped: 4 parts of 5: the sign stands alone, write + 1 rather than +1", NULL},
        {"*WorldTime London + 0", OUTCOME_SKIPPED,
         "skipped: 4 parts of 5: a zone line is *WorldTime NAME SIGN HOURS LOCATION", NULL},
        {"*worldtime", OUTCOME_SKIPPED, "skipped: 1 part of 5: a zone line is *WorldTime NAME SIGN HOURS LOCATION",
         NULL},
        {"*WorldTime \"New York - 5 US", OUTCOME_SKIPPED,
         "skipped: the quote before New York - 5 US is never closed, so the rest of the line is one part", NULL},
        {"*WorldTime \"\" + 1 EU", OUTCOME_SKIPPED, "skipped: an empty name: give the zone a name", NULL},
        {"*WorldTime Paris + 1 \"EU", OUTCOME_ACCEPTED, "accepted Paris + 1 EU", "the quote before EU is never closed"},
        {"*WorldTime \"Paris\" + 1 EU", OUTCOME_ACCEPTED, "accepted Paris + 1 EU", NULL},
        {"*WorldTime Tokyo + 9 JP ! words after the location", OUTCOME_ACCEPTED, "accepted Tokyo + 9 JP", NULL},
        // A blank after the star: still meant as a zone line.
        {"* WorldTime Spaced + 1 EU", OUTCOME_SKIPPED,
         "skipped: * WorldTime: the keyword is one word, write *WorldTime", NULL},
        {"* worldtme Spaced + 1 EU", OUTCOME_SKIPPED,
         "skipped: * worldtme: the keyword is one word, write *WorldTime", NULL},
        {"* Spaced + 1 EU", OUTCOME_IGNORED,
         "ignored: no zone line (a zone line starts with *WorldTime, a comment with !)", NULL},
    };
    ExpectRows(rows, sizeof rows / sizeof rows[0]);
}

// The plugin reads nothing after the location: whatever is there is lost, a comment after "!"
// as it was meant.
TEST(ListCheck, WhatFollowsTheLocationIsNamedAsLost) {
    // The text after the fifth part decides: words starting with ! are a comment, trailing blanks
    // are nothing, and a second keyword, in any case and even with nothing after it, means that a
    // line end was lost. That last case gets its own text in place of the one about unread words,
    // so there is still one warning.
    const Row rows[] = {
        {"*WorldTime Tokyo + 9 JP every word", OUTCOME_ACCEPTED, "accepted Tokyo + 9 JP",
         "the words after the location are not read: every word; a zone line ends at its location, and a comment "
         "after it starts with !"},
        {"*WorldTime Tokyo + 9 JP *WorldTime Oslo + 1 EU", OUTCOME_ACCEPTED, "accepted Tokyo + 9 JP",
         "two zone lines run together: the plugin takes the first zone only, and *WorldTime Oslo + 1 EU is lost; "
         "put each zone on a line of its own"},
        {"*WorldTime Tokyo + 9 JP *worldtime", OUTCOME_ACCEPTED, "accepted Tokyo + 9 JP",
         "two zone lines run together: the plugin takes the first zone only, and *worldtime is lost; put each zone "
         "on a line of its own"},
        {"*WorldTime Tokyo + 9 JP ! Oslo is next", OUTCOME_ACCEPTED, "accepted Tokyo + 9 JP", NULL},
        {"*WorldTime Tokyo + 9 JP\t", OUTCOME_ACCEPTED, "accepted Tokyo + 9 JP", NULL},
    };
    ExpectRows(rows, sizeof rows / sizeof rows[0]);
    // Glued to the location, the next line's keyword makes it no code as well.
    Checked glued = Check("*WorldTime Tokyo + 9 JP*WorldTime Oslo + 1 EU");
    // With no blank before the star, the fifth part is "JP*WorldTime" and the second keyword is no
    // longer in the remainder. The checker has to find it inside the location and put it back in
    // front of the lost words.
    EXPECT_EQ(glued.verdict, "accepted Tokyo + 9 JP*WorldTime");
    // back() on an empty vector is undefined, so the test stops here if there is no warning. Just
    // the last one is compared below; how many come before it is left open.
    ASSERT_FALSE(glued.warnings.empty());
    EXPECT_EQ(glued.warnings.back(),
              "two zone lines run together: the plugin takes the first zone only, and *WorldTime Oslo + 1 EU is "
              "lost; put each zone on a line of its own");
}

// Lines checked as one list: what the lines before tell about each.
struct ListRow {
    const char* what;
    std::vector<std::string> lines;
    // Lines after this one are not delivered. The lines before it are checked too, but their
    // results are not compared.
    int line;                   // the line (from 1) whose check is expected
    LineOutcome outcome;
    const char* verdict;        // the whole verdict, or null to leave it be
    const char* lastWarning;    // the line's last warning, or null for none about the list
};

// Feeds each row's lines, numbered from 1, through one ListCheckState up to the line of interest,
// then compares that line's check. Unlike ExpectRows it looks at the last warning alone, so a line
// may also have warnings about its own parts.
void ExpectListRows(const ListRow* rows, size_t n) {
    for (size_t r = 0; r < n; ++r) {
        SCOPED_TRACE(rows[r].what);
        // A new state for every row: names, zone counts and bytes carried over from the row before
        // would change the results.
        ListCheckState* state = StartListCheck();
        ASSERT_NE(state, nullptr);
        static char buffers[5][4096], remainder[4096];
        char* tokens[5] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]};
        const char* const view[5] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4]};
        // Filled again for each line, so after the loop it holds the check of the last line
        // delivered.
        static LineCheck check;
        int number = 0;
        bool more = true;
        for (const std::string& line : rows[r].lines) {
            ++number;
            int count = TokenizeLine(line.c_str(), tokens, 5, sizeof buffers[0], remainder, sizeof remainder);
            more = CheckDeliveredLine(state, number, line.c_str(), count, view, remainder, kNow, &check);
            // A false result means that the checker will read no more of the list, so the loop
            // must not deliver another line. The row's own line may be the one that gives false,
            // as the zone after 16 MiB can, and its check is still compared.
            if (number == rows[r].line || !more) break;
        }
        // Ended before the assertions: a failing ASSERT returns at once and would leave the state
        // behind. The check belongs to this function, so it is still read below.
        EndListCheck(state);
        // If the checker gave up before the row's line, check describes an earlier line, and
        // comparing it would only give misleading failures.
        ASSERT_EQ(number, rows[r].line) << "the checker stopped early";
        EXPECT_EQ(check.outcome, rows[r].outcome);
        if (rows[r].verdict) {
            EXPECT_EQ(std::string(check.verdict), rows[r].verdict);
        }
        // The empty string stands for "no warning" and avoids reading index -1.
        std::string last = check.warningCount ? check.warnings[check.warningCount - 1] : "";
        if (rows[r].lastWarning) {
            EXPECT_EQ(last, rows[r].lastWarning);
        } else {
            // "always choose" occurs in all three warnings about repeated names, whether for a
            // copy, the same name or the same name but for case. Without it the last warning, if
            // there is one, is about something else, which these rows allow.
            EXPECT_EQ(last.find("always choose"), std::string::npos) << last;
        }
    }
}

// The names differ by their number, so a long list gives no warnings about repeated names. They
// start at zone0, which makes the 10,000th zone zone9999.
std::vector<std::string> Zones(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("*WorldTime zone" + std::to_string(i) + " + 1 EU");
    return lines;
}

TEST(ListCheck, ZonesTheirNamesCannotChooseAreWarnedAbout) {
    const ListRow rows[] = {
        {"a copy of a line", {"*WorldTime Oslo + 1 EU", "! x", "*WorldTime Oslo + 1 EU"}, 3, OUTCOME_ACCEPTED,
         "accepted Oslo + 1 EU",
         "a copy of line 1: both are shown, but \"ChangeTo\", the menu and the remembered zone always choose line "
         "1's; delete one"},
        {"the same name", {"*WorldTime Oslo + 1 EU", "*WorldTime Oslo + 2 EU"}, 2, OUTCOME_ACCEPTED, NULL,
         "the name Oslo is line 1's too: both are shown, but \"ChangeTo\", the menu and the remembered zone always "
         "choose line 1's; give each zone a name of its own"},
        {"the name but for case", {"*WorldTime Dup + 1 EU", "*WorldTime dup + 1 EU"}, 2, OUTCOME_ACCEPTED, NULL,
         "the name dup is line 1's Dup but for case, and names are matched without case: both are shown, but "
         "\"ChangeTo\", the menu and the remembered zone always choose line 1's; give each zone a name of its own"},
        {"the name but for case beyond ASCII", {"*WorldTime Z\xC3\xBCrich + 1 EU", "*WorldTime Z\xC3\x9CRICH + 1 EU"},
         2, OUTCOME_ACCEPTED, NULL,
         "the name Z\xC3\x9CRICH is line 1's Z\xC3\xBCrich but for case, and names are matched without case: both "
         "are shown, but \"ChangeTo\", the menu and the remembered zone always choose line 1's; give each zone a "
         "name of its own"},
        {"the third of a name names the first", {"*WorldTime Dup + 1 EU", "*WorldTime dup + 1 EU",
                                                  "*WorldTime DUP + 1 EU"},
         3, OUTCOME_ACCEPTED, NULL,
         "the name DUP is line 1's Dup but for case, and names are matched without case: both are shown, but "
         "\"ChangeTo\", the menu and the remembered zone always choose line 1's; give each zone a name of its own"},
        {"accents kept", {"*WorldTime Z\xC3\xBCrich + 1 EU", "*WorldTime ZURICH + 1 EU"}, 2, OUTCOME_ACCEPTED,
         NULL, NULL},
        {"a skipped line takes no name", {"*WorldTime \"Oslo\" +1 EU", "*WorldTime Oslo + 1 EU"}, 2,
         OUTCOME_ACCEPTED, NULL, NULL},
    };
    ExpectListRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(ListCheck, ThePluginsBoundsAreTheCheckers) {
    // One zone more than the limit, so the last line is the first to be refused; the list below
    // stops exactly at the limit and its last line must pass. Together they catch a bound that is
    // off by one in either direction.
    std::vector<std::string> tooMany = Zones(MAX_LIST_ZONES + 1);
    std::vector<std::string> justSo = Zones(MAX_LIST_ZONES);
    // Comment lines of 1023 bytes, 1024 with their line ends: 16 Mi bytes in 16384 of them.
    std::vector<std::string> full(16384, "!" + std::string(1022, 'c'));
    std::vector<std::string> past = full;
    // The comment lines have used up all 16,777,216 bytes, so this line, number 16385, starts
    // right at the limit. Comments therefore count towards the size although they add no zone.
    past.push_back("*WorldTime late + 1 EU");
    std::vector<std::string> lastFits(16383, "!" + std::string(1022, 'c'));
    // 16383 lines of 1024 bytes leave 1024 bytes. This comment takes 1000 and its line end 1,
    // which leaves 23 for the zone line: 22 characters and its line end. One more byte anywhere
    // would push the zone over the limit.
    lastFits.push_back("!" + std::string(999, 'c'));
    lastFits.push_back("*WorldTime late + 1 EU");   // 23 bytes, its line end the last byte
    const ListRow rows[] = {
        {"the 10,001st zone", tooMany, MAX_LIST_ZONES + 1, OUTCOME_SKIPPED,
         "skipped: a list holds at most 10000 zones, and this would be one more", NULL},
        {"the 10,000th zone", justSo, MAX_LIST_ZONES, OUTCOME_ACCEPTED, "accepted zone9999 + 1 EU", NULL},
        {"a zone after 16 MiB", past, 16385, OUTCOME_SKIPPED,
         "skipped: the plugin reads a list up to 16 MiB (each line and its line end counted, blank lines not): "
         "neither this line nor any after it is read",
         NULL},
        {"a zone that ends at 16 MiB", lastFits, 16385, OUTCOME_ACCEPTED, "accepted late + 1 EU", NULL},
    };
    ExpectListRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(ListCheck, ControlBytesArePrintedEscaped) {
    // A control byte doesn't separate parts, and a name made of nothing else is not empty, so
    // these lines are accepted. Printed raw, \x1b[31m would switch a terminal to red, hence the
    // escapes in verdicts and warnings alike. The comparison still works on the raw bytes: E,
    // \x02, U is one deletion away from EU, which is why EU is suggested.
    const Row rows[] = {
        {"*WorldTime A\x01\x1b[31mB + 1 EU", OUTCOME_ACCEPTED, "accepted A\\x01\\x1b[31mB + 1 EU",
         "the name holds control bytes (shown escaped here), which show as boxes or not at all"},
        {"*WorldTime \"\x7f\" + 1 EU", OUTCOME_ACCEPTED, "accepted \\x7f + 1 EU",
         "the name holds control bytes (shown escaped here), which show as boxes or not at all"},
        {"*WorldTime A + 1 E\x02U", OUTCOME_ACCEPTED, "accepted A + 1 E\\x02U",
         "E\\x02U is neither a rule code (AU, CA, EU, MX, NZ, US) nor a country code nor a zone: the zone gets no "
         "daylight saving; did you mean EU?"},
        {"\x01WorldTime A + 1 EU", OUTCOME_SKIPPED, "skipped: \\x01WorldTime is not the keyword: write *WorldTime",
         NULL},
    };
    ExpectRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(ListCheck, EscapingIsBoundedAndNeverCutsAnEscape) {
    struct {
        const char* text;
        // The size passed to the function, terminator included, not the size of the array. An
        // escape such as \x01 prints as four characters, so "ab" with one needs 2 + 4 + 1 = 7
        // bytes; at 6 the whole escape is left out instead of a part of it.
        size_t size;
        const char* expected;
    } rows[] = {
        {"a\tb\x1f\x7f\xc3\xa9", 64, "a\\tb\\x1f\\x7f\xc3\xa9"},   // bytes of UTF-8 stay as they are
        {"ab\x01", 6, "ab"},                                        // "ab\x01" needs 7 bytes
        {"ab\x01", 7, "ab\\x01"},
        {"abc", 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        char out[64];
        // No zero byte is left in the buffer, so the comparison succeeds only if the function
        // writes the terminator itself, even at size 1, where nothing else fits.
        memset(out, 'X', sizeof out);
        EscapeControlBytes(row.text, out, row.size);
        EXPECT_STREQ(out, row.expected);
    }
}

TEST(ListCheck, Utf16IsToldFromItsFirstBytes) {
    struct {
        const char* name;
        // Texts with zero bytes are built with an explicit length, because a plain literal would
        // end at the first zero. Change the text and the length must follow: the 44 is 22
        // characters of two bytes each. The break in that literal before "1" keeps \0 and the
        // digit from being read as one octal escape.
        std::string bytes;
        ListEncoding expected;
    } rows[] = {
        {"mark, little-endian", std::string("\xff\xfe*\0W\0", 6), LIST_UTF16_LE},
        {"mark, big-endian", std::string("\xfe\xff\0*\0W", 6), LIST_UTF16_BE},
        {"no mark, little-endian", std::string("*\0W\0o\0r\0l\0d\0", 12), LIST_UTF16_LE},
        {"no mark, big-endian", std::string("\0*\0W\0o\0r\0l\0d", 12), LIST_UTF16_BE},
        {"no mark, little-endian, names beyond Latin-1",   // *WorldTime Łódź + 1 EU
         std::string("*\0W\0o\0r\0l\0d\0T\0i\0m\0e\0 \0A\1\xf3\0d\0z\1 \0+\0 \0" "1\0 \0E\0U\0", 44), LIST_UTF16_LE},
        {"no mark, four pairs", std::string("*\0W\0o\0r\0", 8), LIST_UTF16_LE},
        {"four bytes", std::string("*\0W\0", 4), LIST_BYTES},
        {"six bytes", std::string("*\0W\0o\0", 6), LIST_BYTES},
        {"seven bytes", std::string("*\0W\0o\0r", 7), LIST_BYTES},
        {"UTF-8 with its mark", "\xef\xbb\xbf*WorldTime S\xc3\xa3o_Paulo - 3 BR", LIST_BYTES},
        {"a zero byte in a line", std::string("*WorldTime Nul\0 + 1 EU\n", 23), LIST_BYTES},
        {"too short to tell", std::string("*\0", 2), LIST_BYTES},
        {"half a mark", "\xff", LIST_BYTES},
        {"empty", "", LIST_BYTES},
    };
    // A mark settles the matter from two bytes. Without one, zeros have to alternate with text
    // over at least four pairs: 8 bytes are enough, 7 are not, and the single zero after Nul
    // leaves the text as bytes. The row beyond Latin-1 has pairs whose high byte is 1 and must
    // still be recognised.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The function takes unsigned bytes, while std::string holds char, which may be signed;
        // the size is passed along because the text may contain zeros.
        EXPECT_EQ(DetectListEncoding((const unsigned char*)row.bytes.data(), row.bytes.size()), row.expected);
    }
}

// A word meant as a zone: the zones an abbreviation stands for, cities, names a typo away.
TEST(ListCheck, ZoneSuggestionsForAWordThatIsNoZone) {
    // SuggestZones sees the word alone. "Europe" therefore gives nothing here, while the line
    // "Rome + 1 Europe" gets Europe/Rome through its name. The text starts with "; " so that it
    // can be added to the end of a warning, and it is empty when there is nothing to suggest. For
    // a near miss, up to three zones are expected here, the closest first: Asia/Tokyo is one
    // letter from Asia/Tokyp.
    const struct {
        const char* word;
        const char* suggestions;
    } rows[] = {
        {"Perth", "; did you mean Australia/Perth?"},
        {"perth", "; did you mean Australia/Perth?"},
        {"EST", "; did you mean America/New_York?"},
        {"Asia/Tokyp", "; did you mean Asia/Tokyo, Asia/Tomsk or Asia/Baku?"},
        {"Europe", ""},
        {"XYZ", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        char out[CHECK_TEXT_SIZE];
        SuggestZones(row.word, out, sizeof out);
        EXPECT_STREQ(out, row.suggestions);
    }
    // Twelve bytes hold 11 characters and the terminator, so the text stops inside "mean". Unlike
    // an escape, a suggestion may be cut anywhere, but it must stay terminated and within its
    // buffer.
    char small[12];
    SuggestZones("Perth", small, sizeof small);
    EXPECT_STREQ(small, "; did you m");
}
