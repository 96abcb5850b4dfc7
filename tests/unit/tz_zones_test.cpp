// The embedded tz table: names, POSIX rules, offsets against Python's zoneinfo, and zone names as list locations.
#include "clock/civil_date.h"
#include "clock/tz_names.h"
#include "clock/tz_rule.h"
#include "clock/tz_zone.h"
#include "clock/zone_time.h"
#include "config/world_time_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <time.h>

namespace {

struct Expected {
    const char* zone;
    long long utc;
    long offset;
    int dst;
    const char* shown;  // the zone's clock in the minute utc falls in
};

const Expected kExpected[] = {
#include "tz_expected.inc"
};

struct ExpectedStandard {
    const char* zone;
    long long utc;
    long standard;
};

// Every name of the table at a few instants, from Python's zoneinfo: utcoffset() less dst().
const ExpectedStandard kExpectedStandard[] = {
#include "tz_standard_expected.inc"
};

// "YYYY-MM-DD HH:MM:SS" UTC as seconds since 1970.
long long Seconds(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    EXPECT_EQ(sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6) << text;
    return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// The broken-down UTC minute of t, as gmtime gives it (t >= 0).
struct tm UtcMinute(long long t) {
    long long days = t / 86400;
    long long y;
    int month, day;
    CivilFromDays(days, &y, &month, &day);
    struct tm u = {};
    u.tm_year = (int)(y - 1900);
    u.tm_mon = month - 1;
    u.tm_mday = day;
    u.tm_hour = (int)(t % 86400 / 3600);
    u.tm_min = (int)(t % 3600 / 60);
    u.tm_wday = Weekday(days);
    u.tm_yday = (int)(days - DaysFromCivil(y, 1, 1));
    return u;
}

std::string Shown(long long t, const char* location, bool ahead, const char* hours, bool twelve) {
    const char* tokens[5] = {"*WorldTime", "x", ahead ? "+" : "-", hours, location};
    WorldTimeEntry* e = NewEntryFromTokens(tokens);
    if (!e) return "no memory";
    struct tm u = UtcMinute(t);
    RecomputeTimes(e, &u, twelve);
    std::string shown = e->timeText;
    free(e);
    return shown;
}

}  // namespace

TEST(TzZones, OffsetsAndShownTimesAgreeWithPythonZoneinfo) {
    ASSERT_GT(sizeof kExpected / sizeof kExpected[0], 5000u);
    int checked = 0;
    for (const Expected& x : kExpected) {
        int zone = TzFindZone(x.zone);
        long offset = 0;
        bool dst = false;
        TzOffsetAt(zone, x.utc, &offset, &dst);
        struct tm u = UtcMinute(x.utc);
        char shown[16];
        FormatZoneTime(&u, true, 0, 0, x.zone, false, shown, sizeof shown);
        if (zone >= 0 && offset == x.offset && dst == (x.dst != 0) && strcmp(shown, x.shown) == 0) {
            ++checked;
            continue;
        }
        SCOPED_TRACE(std::string(x.zone) + " at " + std::to_string(x.utc));
        EXPECT_GE(zone, 0);
        EXPECT_EQ(offset, x.offset);
        EXPECT_EQ(dst, x.dst != 0);
        EXPECT_STREQ(shown, x.shown);
    }
    EXPECT_EQ(checked, (int)(sizeof kExpected / sizeof kExpected[0]));
}

TEST(TzZones, NamesMatchIgnoringCaseAndLinksShareTheirZone) {
    struct Row { const char* name; const char* sameAs; } rows[] = {
        {"America/New_York", "America/New_York"}, {"america/new_york", "America/New_York"},
        {"US/Eastern", "America/New_York"},       {"us/EASTERN", "America/New_York"},
        {"Asia/Calcutta", "Asia/Kolkata"},        {"ASIA/KOLKATA", "Asia/Kolkata"},
        {"America/Argentina/Buenos_Aires", "America/Buenos_Aires"},
        {"Etc/UTC", "Etc/UTC"},                   {"Pacific/Chatham", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int zone = TzFindZone(r.name);
        EXPECT_GE(zone, 0);
        if (r.sameAs) {
            EXPECT_EQ(zone, TzFindZone(r.sameAs));
        }
    }
    const char* none[] = {"Europe/Berln", "Europe/Berlin ", "Europe", "Europe/", "/", "", "EU", "UTC",
                          "Japan", "America/New_York/x", "America/New_Yor"};
    for (const char* n : none) {
        SCOPED_TRACE(n);
        EXPECT_EQ(TzFindZone(n), -1);
    }
}

TEST(TzZones, NamesAreSortedWithCaseFoldedAndEachContainsASlash) {
    ASSERT_GT(TzNameCount(), 400);
    for (int i = 0; i < TzNameCount(); ++i) {
        SCOPED_TRACE(TzNameAt(i));
        EXPECT_NE(strchr(TzNameAt(i), '/'), nullptr);
        EXPECT_EQ(TzFindZone(TzNameAt(i)), TzZoneOfName(i));
    }
    EXPECT_EQ(strlen(TzDataVersion()), 5u);  // "2025b": four digits of year and a letter
}

TEST(TzZones, NearestNamesToATypo) {
    struct Row { const char* typo; const char* first; } rows[] = {
        {"Europe/Berln", "Europe/Berlin"},
        {"america/santigo", "America/Santiago"},
        {"Asia/Teheran", "Asia/Tehran"},
        {"Australia/LordHowe", "Australia/Lord_Howe"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typo);
        int found[3];
        ASSERT_EQ(TzNearestNames(r.typo, found, 3), 3);
        EXPECT_STREQ(TzNameAt(found[0]), r.first);
    }
}

TEST(TzZones, StandardOffsetLeavesDaylightSavingOut) {
    struct Row { const char* zone; const char* utc; long standard; } rows[] = {
        {"America/New_York", "2026-01-15 12:00:00", -18000},
        {"America/New_York", "2026-07-01 12:00:00", -18000},
        {"Australia/Lord_Howe", "2026-01-15 12:00:00", 37800},  // half an hour of daylight saving
        {"Europe/Dublin", "2026-01-15 12:00:00", 3600},         // the database's winter is its saving time
        {"Africa/Casablanca", "2026-03-01 12:00:00", 3600},     // Ramadan, listed change by change
        {"Asia/Kolkata", "2026-07-01 12:00:00", 19800},
        {"America/Sao_Paulo", "2018-01-15 12:00:00", -10800},  // before saving time ended there
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " " + r.utc);
        EXPECT_EQ(TzStandardOffsetAt(TzFindZone(r.zone), Seconds(r.utc)), r.standard);
    }
}

// Python's zoneinfo reads each daylight type's saving once, from the type's first appearance:
// a zone that changed its standard offset just as a saving period began keeps that first jump
// in every later year. For these rows the standard offset of the zone's own line in the tz
// source is expected instead.
const ExpectedStandard kZoneinfoMisreads[] = {
    {"America/Inuvik", 648043200LL, -25200},          // "-7 C M%sT" from 1980; zoneinfo: 1980's PST -> MDT
    {"America/Inuvik", 1121428800LL, -25200},
    {"America/Inuvik", 1531656000LL, -25200},
    {"America/Inuvik", 1784116800LL, -25200},
    {"America/Bahia_Banderas", 1531656000LL, -21600}, // "-6 m C%sT" from 2010; zoneinfo: 2010's MST -> CDT
    {"Pacific/Rarotonga", 632404800LL, -36000},       // "-10 CK" from 1978; zoneinfo: 1978's -1030 -> -0930
};

// The offset behind the check's warning, for every name at a few instants, against Python's
// zoneinfo: utcoffset() less dst().
TEST(TzZones, StandardOffsetOfEveryNameAgreesWithPythonZoneinfo) {
    const int rows = (int)(sizeof kExpectedStandard / sizeof kExpectedStandard[0]);
    int checked = 0, misreads = 0, names = 0;
    const char* previous = "";
    for (const ExpectedStandard& x : kExpectedStandard) {
        if (strcmp(previous, x.zone) != 0) ++names;
        previous = x.zone;
        long expected = x.standard;
        for (const ExpectedStandard& m : kZoneinfoMisreads)
            if (strcmp(m.zone, x.zone) == 0 && m.utc == x.utc) {
                expected = m.standard;
                ++misreads;
            }
        int zone = TzFindZone(x.zone);
        if (zone >= 0 && TzStandardOffsetAt(zone, x.utc) == expected) {
            ++checked;
            continue;
        }
        SCOPED_TRACE(std::string(x.zone) + " at " + std::to_string(x.utc));
        EXPECT_GE(zone, 0);
        EXPECT_EQ(TzStandardOffsetAt(zone, x.utc), expected);
    }
    EXPECT_EQ(checked, rows);
    EXPECT_EQ(misreads, (int)(sizeof kZoneinfoMisreads / sizeof kZoneinfoMisreads[0]));
    EXPECT_EQ(names, TzNameCount());
}

TEST(TzRules, ReadsTheDatabaseForms) {
    struct Row {
        const char* text;
        long standard, daylight;
        bool hasDaylight;
        char startForm;
        int sa, sb, sc;
        long startSeconds;
        char endForm;
        int ea, eb, ec;
        long endSeconds;
    } rows[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", 3600, 7200, true, 'M', 3, 5, 0, 7200, 'M', 10, 5, 0, 10800},
        {"EST5", -18000, -18000, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 37800, 39600, true, 'M', 10, 1, 0, 7200, 'M', 4, 1, 0, 7200},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", -7200, -3600, true, 'M', 3, 5, 0, -3600, 'M', 10, 5, 0, 0},
        {"EET-2EEST,M3.4.4/50,M10.4.4/50", 7200, 10800, true, 'M', 3, 4, 4, 180000, 'M', 10, 4, 4, 180000},
        {"EST5EDT,0/0,J365/25", -18000, -14400, true, 'n', 0, 0, 0, 0, 'J', 365, 0, 0, 90000},
        {"NST3:30NDT,M3.2.0,M11.1.0", -12600, -9000, true, 'M', 3, 2, 0, 7200, 'M', 11, 1, 0, 7200},
        {"IST-1GMT0,M10.5.0,M3.5.0/1", 3600, 0, true, 'M', 10, 5, 0, 7200, 'M', 3, 5, 0, 3600},
        {"<-0330>3:30:15", -12615, -12615, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TzRule rule;
        ASSERT_TRUE(ParseTzRule(r.text, &rule));
        EXPECT_EQ(rule.standard, r.standard);
        EXPECT_EQ(rule.daylight, r.daylight);
        EXPECT_EQ(rule.hasDaylight, r.hasDaylight);
        if (!r.hasDaylight) continue;
        EXPECT_EQ(rule.start.form, r.startForm);
        EXPECT_EQ(rule.start.a, r.sa);
        EXPECT_EQ(rule.start.b, r.sb);
        EXPECT_EQ(rule.start.c, r.sc);
        EXPECT_EQ(rule.start.seconds, r.startSeconds);
        EXPECT_EQ(rule.end.form, r.endForm);
        EXPECT_EQ(rule.end.a, r.ea);
        EXPECT_EQ(rule.end.b, r.eb);
        EXPECT_EQ(rule.end.c, r.ec);
        EXPECT_EQ(rule.end.seconds, r.endSeconds);
    }
    const char* bad[] = {"", "EST", "ES5", "<EST5", "EST5EDT", "EST5EDT,M3.2.0", "EST5EDT,M13.1.0,M1.1.0",
                         "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,M0.1.0,M11.1.0",
                         "EST5EDT,J0,J365", "EST5EDT,366,J1", "EST168", "EST5EDT,M3.2.0/168,M11.1.0",
                         "EST5EDT,M3.2.0,M11.1.0x", "EST5:60", "EST5EDT,M3.2.0,M11.1.0/1234"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        TzRule rule;
        EXPECT_FALSE(ParseTzRule(text, &rule));
    }
}

// Rule forms the database's zones of today do not use, at the second of each change.
TEST(TzRules, EvaluatesEveryDateFormAtTheSecond) {
    struct Row { const char* rule; const char* utc; long offset; bool dst; } rows[] = {
        // Jn never counts 29 February: J60 is 1 March in every year.
        {"AAA0BBB,J60,J300", "2024-02-29 12:00:00", 0, false},
        {"AAA0BBB,J60,J300", "2024-03-01 01:59:59", 0, false},
        {"AAA0BBB,J60,J300", "2024-03-01 02:00:00", 3600, true},
        {"AAA0BBB,J60,J300", "2023-03-01 02:00:00", 3600, true},
        // n counts from 0 and counts 29 February: day 59 is 29 February in a leap year.
        {"AAA0BBB,59,300", "2024-02-29 01:59:59", 0, false},
        {"AAA0BBB,59,300", "2024-02-29 02:00:00", 3600, true},
        {"AAA0BBB,59,300", "2023-02-28 12:00:00", 0, false},
        {"AAA0BBB,59,300", "2023-03-01 02:00:00", 3600, true},
        // Week 5 is the last: February 2026 has four Sundays, the last on the 22nd.
        {"AAA0BBB,M2.5.0,M11.5.0", "2026-02-22 01:59:59", 0, false},
        {"AAA0BBB,M2.5.0,M11.5.0", "2026-02-22 02:00:00", 3600, true},
        {"AAA0BBB,M2.5.0,M11.5.0", "2026-11-29 00:59:59", 3600, true},  // ends 02:00 daylight = 01:00 UTC
        {"AAA0BBB,M2.5.0,M11.5.0", "2026-11-29 01:00:00", 0, false},
        // November 2024 would have its fifth Sunday on 1 December: the last is the 24th.
        {"AAA0BBB,M3.5.0,M11.5.0", "2024-11-24 00:59:59", 3600, true},
        {"AAA0BBB,M3.5.0,M11.5.0", "2024-11-24 01:00:00", 0, false},
        {"AAA0BBB,M3.5.0,M11.5.0", "2024-11-30 12:00:00", 0, false},
        {"AAA0BBB,M3.5.0,M11.5.0", "2027-11-28 00:59:59", 3600, true},  // four Sundays only
        {"AAA0BBB,M3.5.0,M11.5.0", "2027-11-28 01:00:00", 0, false},
        // A start written equal to its end: the end, in daylight time, comes an hour earlier,
        // so standard time lasts that hour alone.
        {"AAA0BBB,M3.5.0,M3.5.0", "2026-03-29 00:59:59", 3600, true},
        {"AAA0BBB,M3.5.0,M3.5.0", "2026-03-29 01:00:00", 0, false},
        {"AAA0BBB,M3.5.0,M3.5.0", "2026-03-29 01:59:59", 0, false},
        {"AAA0BBB,M3.5.0,M3.5.0", "2026-03-29 02:00:00", 3600, true},
        {"AAA0BBB,M3.5.0,M3.5.0", "2026-12-31 23:59:59", 3600, true},
        // Changes that cross the new year: 26:00 of 31 December is 02:00 of 1 January, and
        // -03:00 of 1 January is 21:00 of 31 December (the C library here takes only the
        // instant's own year, and answers standard time at 00:59:59 and at 21:00 below).
        {"AAA0BBB,M3.5.0,J365/26", "2026-12-31 23:00:00", 3600, true},
        {"AAA0BBB,M3.5.0,J365/26", "2027-01-01 00:59:59", 3600, true},
        {"AAA0BBB,M3.5.0,J365/26", "2027-01-01 01:00:00", 0, false},
        {"AAA0BBB,M3.5.0,J365/26", "2027-03-28 01:59:59", 0, false},
        {"AAA0BBB,M3.5.0,J365/26", "2027-03-28 02:00:00", 3600, true},
        {"AAA0BBB,J1/-3,J300", "2026-12-31 20:59:59", 0, false},
        {"AAA0BBB,J1/-3,J300", "2026-12-31 21:00:00", 3600, true},
        {"AAA0BBB,J1/-3,J300", "2027-01-01 12:00:00", 3600, true},
        // Daylight saving all year: the end at 25:00 of 31 December meets the next start.
        {"EST5EDT,0/0,J365/25", "2026-01-01 00:00:00", -14400, true},
        {"EST5EDT,0/0,J365/25", "2026-07-01 12:00:00", -14400, true},
        {"EST5EDT,0/0,J365/25", "2027-01-01 04:59:59", -14400, true},
        {"EST5EDT,0/0,J365/25", "2027-01-01 05:00:00", -14400, true},
        // A southern rule across the turn of the year, with a negative change time.
        {"AAA-10BBB,M10.1.0/-1,M4.1.0/3", "2026-10-03 12:59:59", 36000, false},  // Sun 4 Oct -01:00 = Sat 23:00
        {"AAA-10BBB,M10.1.0/-1,M4.1.0/3", "2026-10-03 13:00:00", 39600, true},
        {"AAA-10BBB,M10.1.0/-1,M4.1.0/3", "2027-01-01 00:00:00", 39600, true},
        {"AAA-10BBB,M10.1.0/-1,M4.1.0/3", "2027-04-03 15:59:59", 39600, true},   // Sun 4 Apr 03:00 daylight
        {"AAA-10BBB,M10.1.0/-1,M4.1.0/3", "2027-04-03 16:00:00", 36000, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.rule) + " " + r.utc);
        TzRule rule;
        ASSERT_TRUE(ParseTzRule(r.rule, &rule));
        long offset = 0;
        bool dst = false;
        long long from = 0, to = 0, t = Seconds(r.utc);
        TzRuleAt(&rule, t, &offset, &dst, &from, &to);
        EXPECT_EQ(offset, r.offset);
        EXPECT_EQ(dst, r.dst);
        EXPECT_LE(from, t);
        EXPECT_GT(to, t);
    }
}

TEST(TzZones, ListLinesNamingZonesTakeTheZonesTime) {
    struct Row { const char* utc; const char* location; bool ahead; const char* hours; bool twelve; const char* shown; } rows[] = {
        {"2026-07-01 12:00:00", "Asia/Tokyo", false, "7", false, "21:00"},       // the zone wins over "- 7"
        {"2026-07-01 12:00:00", "asia/tokyo", true, "9", true, "09:00 PM"},
        {"2026-01-15 12:00:00", "America/Santiago", false, "4", false, "09:00"},  // southern summer
        {"2026-07-01 12:00:00", "America/Santiago", false, "4", false, "08:00"},
        {"2026-07-01 12:00:00", "US/Eastern", false, "5", false, "08:00"},
        {"2026-07-01 12:00:00", "Asia/Kathmandu", true, "5", false, "17:45"},
        {"2026-07-01 12:00:00", "Europe/Nowhere", true, "2", false, "14:00"},     // no zone: the line's offset
        {"2026-07-01 12:00:00", "Nowhere/EU", true, "1", false, "13:00"},         // and no daylight saving
        {"2026-07-01 12:00:00", "EU", true, "1", false, "14:00"},                 // codes keep their rules
        {"2026-07-01 12:00:00", "JP", true, "9", false, "21:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.location) + " " + r.utc);
        EXPECT_EQ(Shown(Seconds(r.utc), r.location, r.ahead, r.hours, r.twelve), r.shown);
    }
}

TEST(TzZones, EntriesResolveTheirZoneWhenFilled) {
    struct Row { const char* location; const char* zone; } rows[] = {
        {"Pacific/Chatham", "Pacific/Chatham"}, {"PACIFIC/CHATHAM", "Pacific/Chatham"},
        {"Asia/Calcutta", "Asia/Kolkata"},      {"EU", nullptr}, {"Europe/Nowhere", nullptr}, {"", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.location);
        const char* tokens[5] = {"*WorldTime", "x", "+", "1", r.location};
        WorldTimeEntry* e = NewEntryFromTokens(tokens);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->tzZone, r.zone ? TzFindZone(r.zone) : -1);
        if (r.zone) {
            EXPECT_GE(e->tzZone, 0);
        }
        free(e);
    }
}
