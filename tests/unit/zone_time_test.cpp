// Zone clock: offsets, daylight-saving transitions at minute precision, formatting and the minute test.
#include "clock/civil_date.h"
#include "clock/zone_time.h"
#include "config/world_time_list.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace {

// "YYYY-MM-DD HH:MM" as gmtime would break it down.
struct tm Utc(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    EXPECT_EQ(sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi), 5) << text;
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    long long days = DaysFromCivil(y, mo, d);
    t.tm_wday = Weekday(days);
    t.tm_yday = (int)(days - DaysFromCivil(y, 1, 1));
    return t;
}

std::string Shown(const char* utc, bool ahead, int hours, int minutes, const char* location, bool twelve) {
    struct tm t = Utc(utc);
    char out[TEXT_SIZE];
    FormatZoneTime(&t, ahead, hours, minutes, location, twelve, out, sizeof out);
    return out;
}

struct ZoneRow {
    const char* utc;
    bool ahead;
    int hours;
    int minutes;
    const char* location;
    const char* expected;
};

void CheckRows(const ZoneRow* rows, size_t count, bool twelve) {
    for (size_t i = 0; i < count; ++i) {
        const ZoneRow& r = rows[i];
        SCOPED_TRACE(std::string(r.utc) + (r.ahead ? " +" : " -") + std::to_string(r.hours) + ":" +
                     std::to_string(r.minutes) + " " + r.location);
        EXPECT_EQ(Shown(r.utc, r.ahead, r.hours, r.minutes, r.location, twelve), r.expected);
    }
}

}  // namespace

TEST(ZoneTime, RuleForLocationIgnoresCase) {
    struct Row { const char* code; DstRule rule; } rows[] = {
        {"EU", DST_EU}, {"eu", DST_EU}, {"Eu", DST_EU}, {"US", DST_US}, {"us", DST_US},
        {"CA", DST_US}, {"ca", DST_US}, {"MX", DST_MX}, {"mx", DST_MX}, {"NZ", DST_NZ},
        {"nZ", DST_NZ}, {"AU", DST_AU}, {"au", DST_AU}, {"JP", DST_NONE}, {"", DST_NONE},
        {"EUR", DST_NONE}, {"E", DST_NONE}, {"USA", DST_NONE}, {" US", DST_NONE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(DstRuleForLocation(r.code), r.rule);
    }
}

TEST(ZoneTime, WholeHourOffsetsInBothFormats) {
    struct Row { const char* utc; bool ahead; int hours; const char* location; const char* h24; const char* h12; } rows[] = {
        {"2026-05-10 23:30", true, 1, "JP", "00:30", "12:30 AM"},
        {"2026-05-10 02:10", false, 5, "JP", "21:10", "09:10 PM"},
        {"2026-05-10 12:00", true, 0, "JP", "12:00", "12:00 PM"},
        {"2026-05-10 11:59", true, 0, "JP", "11:59", "11:59 AM"},
        {"2026-05-10 13:01", true, 0, "JP", "13:01", "01:01 PM"},
        {"2026-07-15 22:15", true, 1, "EU", "00:15", "12:15 AM"},
        {"2026-07-01 12:00", false, 5, "US", "08:00", "08:00 AM"},
        {"2026-07-01 12:00", false, 5, "us", "08:00", "08:00 AM"},
        {"2026-01-15 13:05", true, 12, "NZ", "02:05", "02:05 AM"},
        {"2026-05-15 13:05", true, 12, "NZ", "01:05", "01:05 AM"},
        {"2026-05-10 00:00", true, 24, "JP", "00:00", "12:00 AM"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.utc) + " " + r.location + " " + std::to_string(r.hours));
        EXPECT_EQ(Shown(r.utc, r.ahead, r.hours, 0, r.location, false), r.h24);
        EXPECT_EQ(Shown(r.utc, r.ahead, r.hours, 0, r.location, true), r.h12);
    }
}

// For each rule: the minute before and the minute at the start and the end of daylight saving.
TEST(ZoneTime, TransitionsAtMinutePrecision) {
    const ZoneRow rows[] = {
        // EU: last Sunday of March and of October, 01:00 UTC.
        {"2026-03-29 00:59", true, 1, 0, "EU", "01:59"},
        {"2026-03-29 01:00", true, 1, 0, "EU", "03:00"},
        {"2026-10-25 00:59", true, 1, 0, "EU", "02:59"},
        {"2026-10-25 01:00", true, 1, 0, "EU", "02:00"},
        {"2026-03-28 12:00", true, 2, 0, "eu", "14:00"},  // the Saturday before stays standard
        // US/CA since 2007: second Sunday of March 02:00 standard, first Sunday of November 02:00 daylight.
        {"2026-03-08 06:59", false, 5, 0, "US", "01:59"},
        {"2026-03-08 07:00", false, 5, 0, "US", "03:00"},
        {"2026-11-01 05:59", false, 5, 0, "US", "01:59"},
        {"2026-11-01 06:00", false, 5, 0, "US", "01:00"},
        {"2026-03-08 07:00", false, 5, 0, "CA", "03:00"},
        {"2026-11-01 06:00", false, 5, 0, "CA", "01:00"},
        // US before 2007: first Sunday of April to last Sunday of October.
        {"2006-04-02 06:59", false, 5, 0, "US", "01:59"},
        {"2006-04-02 07:00", false, 5, 0, "US", "03:00"},
        {"2006-10-29 05:59", false, 5, 0, "US", "01:59"},
        {"2006-10-29 06:00", false, 5, 0, "US", "01:00"},
        {"2006-03-12 08:00", false, 5, 0, "US", "03:00"},  // the later rule's start has not come yet
        // MX up to 2022: first Sunday of April to last Sunday of October; none from 2023.
        {"2022-04-03 07:59", false, 6, 0, "MX", "01:59"},
        {"2022-04-03 08:00", false, 6, 0, "MX", "03:00"},
        {"2022-10-30 06:59", false, 6, 0, "MX", "01:59"},
        {"2022-10-30 07:00", false, 6, 0, "MX", "01:00"},
        {"2023-04-02 08:00", false, 6, 0, "MX", "02:00"},
        {"2023-07-01 12:00", false, 6, 0, "MX", "06:00"},
        // NZ: last Sunday of September 02:00 standard, first Sunday of April 03:00 daylight.
        {"2026-09-26 13:59", true, 12, 0, "NZ", "01:59"},
        {"2026-09-26 14:00", true, 12, 0, "NZ", "03:00"},
        {"2026-04-04 13:59", true, 12, 0, "NZ", "02:59"},
        {"2026-04-04 14:00", true, 12, 0, "NZ", "02:00"},
        // AU: first Sunday of October 02:00 standard, first Sunday of April 03:00 daylight.
        {"2026-10-03 15:59", true, 10, 0, "AU", "01:59"},
        {"2026-10-03 16:00", true, 10, 0, "AU", "03:00"},
        {"2026-04-04 15:59", true, 10, 0, "AU", "02:59"},
        {"2026-04-04 16:00", true, 10, 0, "AU", "02:00"},
        // No rule: never shifted.
        {"2026-07-01 12:00", true, 9, 0, "JP", "21:00"},
        {"2026-07-01 12:00", true, 9, 0, "", "21:00"},
    };
    CheckRows(rows, sizeof rows / sizeof rows[0], false);
}

// Any integer offset lands on a clock hour 0..23; whole days of offset change nothing.
TEST(ZoneTime, OffsetsOutsideADayAreNormalised) {
    const ZoneRow rows[] = {
        {"2026-05-10 12:00", true, 25, 0, "JP", "13:00"},
        {"2026-05-10 12:00", true, -1, 0, "JP", "11:00"},
        {"2026-05-10 12:00", true, -25, 0, "JP", "11:00"},
        {"2026-05-10 12:00", false, -1, 0, "JP", "13:00"},
        {"2026-05-10 12:00", true, 48, 0, "JP", "12:00"},
        {"2026-05-10 23:00", false, -49, 0, "JP", "00:00"},
        {"2026-05-10 12:00", true, INT_MAX, 0, "JP", "19:00"},    // INT_MAX = 7 mod 24
        {"2026-05-10 12:00", true, INT_MIN, 0, "JP", "04:00"},    // INT_MIN = -8 mod 24
        {"2026-05-10 12:00", false, INT_MIN, 0, "JP", "20:00"},
        {"2026-07-01 23:30", true, 25, 0, "EU", "01:30"},
    };
    CheckRows(rows, sizeof rows / sizeof rows[0], false);
    int extremes[] = {INT_MIN, INT_MIN + 1, -1000000, -24, 0, 24, 1000000, INT_MAX - 1, INT_MAX};
    const char* rules[] = {"JP", "EU", "US", "MX", "NZ", "AU"};
    for (int h : extremes)
        for (const char* rule : rules)
            for (bool ahead : {true, false}) {
                SCOPED_TRACE(std::to_string(h) + " " + rule);
                struct tm t = Utc("2026-10-25 00:30");
                int hour = -1, minute = -1;
                ZoneLocalTime(&t, ahead, h, ahead ? 59 : -59, DstRuleForLocation(rule), &hour, &minute);
                EXPECT_GE(hour, 0);
                EXPECT_LE(hour, 23);
                EXPECT_GE(minute, 0);
                EXPECT_LE(minute, 59);
            }
}

TEST(ZoneTime, OffsetsWithMinutesCarryIntoTheHourAndDay) {
    const ZoneRow rows[] = {
        {"2026-05-10 20:45", true, 5, 30, "IN", "02:15"},
        {"2026-05-10 12:00", true, 5, 30, "IN", "17:30"},
        {"2026-05-10 00:20", true, 5, 45, "NP", "06:05"},
        {"2026-05-10 18:15", true, 5, 45, "NP", "00:00"},
        {"2026-05-10 02:10", false, 3, 30, "NL", "22:40"},   // "- 3:30"
        {"2026-05-10 02:10", true, -3, -30, "NL", "22:40"},  // "+ -3:30": the same direction
        {"2026-05-10 12:00", false, 0, -30, "X", "12:30"},   // "- -0:30"
        {"2026-05-10 14:30", true, 9, 30, "AD", "00:00"},
        {"2026-01-10 14:30", true, 9, 30, "AU", "01:00"},    // +9:30 with daylight saving
        {"2026-07-01 12:00", false, 3, 30, "CA", "09:30"},   // Newfoundland in summer
        {"2026-01-01 12:00", false, 3, 30, "CA", "08:30"},
    };
    CheckRows(rows, sizeof rows / sizeof rows[0], false);
}

// The rules look at the zone's standard date, carried over midnight, month and year ends.
TEST(ZoneTime, DateCarriesAcrossMidnightMonthAndYear) {
    const ZoneRow rows[] = {
        {"2026-03-01 03:00", false, 5, 0, "US", "22:00"},   // still 28 February locally
        {"2026-11-01 04:30", false, 5, 0, "US", "00:30"},   // 31 October locally, daylight
        {"2028-02-28 12:30", true, 12, 0, "NZ", "01:30"},   // 29 February of a leap year
        {"2026-12-31 12:00", true, 12, 0, "NZ", "01:00"},   // 1 January 2027, daylight
        {"2026-12-31 15:00", true, 10, 0, "AU", "02:00"},
        {"2022-12-31 23:00", false, 6, 0, "MX", "17:00"},
        {"2000-02-29 23:59", true, 0, 1, "JP", "00:00"},
        {"2100-02-28 23:00", true, 1, 0, "JP", "00:00"},
        {"1999-12-31 23:30", true, 1, 0, "EU", "00:30"},
    };
    CheckRows(rows, sizeof rows / sizeof rows[0], false);
}

TEST(ZoneTime, FormatIsBoundedByTheBuffer) {
    struct tm t = Utc("2026-05-10 12:00");
    struct Row { size_t size; bool twelve; size_t written; const char* text; } rows[] = {
        {6, false, 5, "12:00"}, {5, false, 0, ""}, {1, false, 0, ""},
        {9, true, 8, "12:00 PM"}, {8, true, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        char out[16];
        memset(out, 'x', sizeof out);
        EXPECT_EQ(FormatZoneTime(&t, true, 0, 0, "JP", r.twelve, out, r.size), r.written);
        EXPECT_STREQ(out, r.text);
        EXPECT_EQ(out[r.size], 'x');
    }
}

TEST(ZoneTime, RecomputeWritesEveryEntry) {
    const char* lines[3][5] = {{"*WorldTime", "Berlin", "+", "1", "EU"},
                               {"*WorldTime", "Kolkata", "+", "5:30", "IN"},
                               {"*WorldTime", "NewYork", "-", "5", "US"}};
    WorldTimeList list = {};
    for (auto& tokens : lines) {
        WorldTimeEntry* entry = NewEntryFromTokens(tokens);
        ASSERT_NE(entry, nullptr);
        AppendEntry(&list, entry);
    }
    WorldTimeEntry* e[3] = {list.head, list.head->next, list.tail};
    struct tm t = Utc("2026-07-01 21:05");
    RecomputeTimes(list.head, &t, false);
    EXPECT_STREQ(e[0]->timeText, "23:05");
    EXPECT_STREQ(e[1]->timeText, "02:35");
    EXPECT_STREQ(e[2]->timeText, "17:05");
    RecomputeTimes(list.head, &t, true);
    EXPECT_STREQ(e[0]->timeText, "11:05 PM");
    EXPECT_STREQ(e[1]->timeText, "02:35 AM");
    EXPECT_STREQ(e[2]->timeText, "05:05 PM");
    ClearList(&list);
}

// Zones that share a reading of the clock share its text, and nothing of one recompute (its
// instant, its 12- or 24-hour form) shows in the next: every entry's text is the one its own
// formatting gives. Offsets every 7 minutes around the day, both signs, rules and tz zones.
TEST(ZoneTime, RecomputeGivesEveryEntryItsOwnFormatting) {
    WorldTimeList list = {};
    const char* locations[] = {"JP", "EU", "US", "NZ", "America/Santiago", "Asia/Kathmandu"};
    for (int offset = 0; offset < 24 * 60; offset += 7) {
        for (int sign = 0; sign < 2; ++sign) {
            char clock[16];
            snprintf(clock, sizeof clock, "%d:%02d", offset / 60, offset % 60);
            const char* tokens[5] = {"*WorldTime", "Zone", sign ? "+" : "-", clock, locations[offset % 6]};
            WorldTimeEntry* entry = NewEntryFromTokens(tokens);
            ASSERT_NE(entry, nullptr);
            AppendEntry(&list, entry);
        }
    }
    struct Row { const char* utc; bool twelve; } rows[] = {
        {"2026-07-01 21:05", false}, {"2026-07-01 21:05", true}, {"2026-07-01 21:06", true},
        {"2026-03-29 00:59", false}, {"2026-03-29 01:00", false}, {"1999-12-31 23:59", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.utc) + (r.twelve ? " 12-hour" : " 24-hour"));
        struct tm t = Utc(r.utc);
        RecomputeTimes(list.head, &t, r.twelve);
        int wrong = 0;
        for (WorldTimeEntry* e = list.head; e; e = e->next) {
            char own[TIME_TEXT_SIZE];
            FormatZoneTime(&t, e->ahead, e->hours, e->minutes, e->location, r.twelve, own, sizeof own);
            if (strcmp(e->timeText, own) != 0 && wrong++ < 3)
                ADD_FAILURE() << e->location << " " << (e->ahead ? "+" : "-") << e->hours << ":" << e->minutes
                              << ": " << e->timeText << " instead of " << own;
        }
        EXPECT_EQ(wrong, 0);
    }
    ClearList(&list);
}

// The minute test compares only the minute of the hour; the breakdown comes with a yes only.
TEST(ZoneTime, ClockNeedsRecomputeOnlyOnANewMinuteOrWhenForced) {
    struct Row { int minuteShift; bool forced; bool expected; } rows[] = {
        {0, false, false}, {0, true, true}, {1, false, true}, {59, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.minuteShift) + (r.forced ? " forced" : ""));
        bool checked = false;
        for (int attempt = 0; attempt < 3 && !checked; ++attempt) {
            time_t before = time(NULL);
            struct tm now = *gmtime(&before);
            struct tm utc = {};
            utc.tm_year = -1;
            bool result = ClockNeedsRecompute(&utc, (now.tm_min + r.minuteShift) % 60, r.forced);
            time_t after = time(NULL);
            if (gmtime(&after)->tm_min != now.tm_min) continue;  // the minute turned during the call
            checked = true;
            EXPECT_EQ(result, r.expected);
            if (!result) {
                EXPECT_EQ(utc.tm_year, -1) << "an unchanged minute needs no breakdown";
                continue;
            }
            EXPECT_EQ(utc.tm_min, now.tm_min);
            EXPECT_EQ(utc.tm_hour, now.tm_hour);
            EXPECT_EQ(utc.tm_mday, now.tm_mday);
            EXPECT_EQ(utc.tm_year, now.tm_year);
        }
        EXPECT_TRUE(checked) << "the minute kept turning";
    }
}

// Whole days of offset beyond 24 hours change no clock reading, also in the minutes around a
// change of daylight saving: N and N+24 (or N-24 for a negative N) show the same text.
// A negative N counts the other way, so "+ -5" is "- 5".
TEST(ZoneTime, OffsetsBeyondADayShowTheSameTextAroundAChange) {
    struct Row { const char* utc; bool ahead; int hours; const char* location; const char* shown; } rows[] = {
        {"2026-03-08 06:59", false, 5, "US", "01:59"},   // New York springs forward at 02:00
        {"2026-03-08 07:00", false, 5, "US", "03:00"},
        {"2026-11-01 05:59", true, -5, "US", "01:59"},   // and falls back at 02:00 daylight
        {"2026-11-01 06:00", true, -5, "US", "01:00"},
        {"2026-04-04 13:59", true, 12, "NZ", "02:59"},   // Auckland falls back at 03:00 daylight
        {"2026-04-04 14:00", true, 12, "NZ", "02:00"},
        {"2026-09-26 13:59", false, -12, "NZ", "01:59"}, // and springs forward at 02:00
        {"2026-09-26 14:00", false, -12, "NZ", "03:00"},
    };
    for (const Row& r : rows) {
        int away = r.hours < 0 ? -24 : 24;
        for (int days : {0, 1, 2}) {
            int hours = r.hours + away * days;
            SCOPED_TRACE(std::string(r.utc) + " " + r.location + " " + std::to_string(hours));
            EXPECT_EQ(Shown(r.utc, r.ahead, hours, 0, r.location, false), r.shown);
        }
    }
}
