// The all-zones text: day markers and differences against the viewer's clock, work and night,
// the columns, the current marker, 12-hour times, the cut of a list longer than the text may be,
// and the changes of clocks coming, the zones' and the viewer's, against Python's zoneinfo.
#include "clock/civil_date.h"
#include "clock/glance_text.h"
#include "clock/zone_change.h"
#include "clock/zone_time.h"
#include "config/world_time_list.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <string>
#include <vector>

namespace {

// "YYYY-MM-DD HH:MM" broken down by gmtime itself.
struct tm Utc(const char* text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    EXPECT_EQ(sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi), 5) << text;
    time_t seconds = (time_t)(DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60);
    const struct tm* broken = gmtime(&seconds);
    EXPECT_NE(broken, nullptr) << text;
    return broken ? *broken : tm{};
}

// A chain made from list lines' tokens "NAME SIGN OFFSET LOCATION", freed with the object.
struct Chain {
    WorldTimeList list = {NULL, NULL, NULL};
    explicit Chain(std::initializer_list<const char*> zones) {
        for (const char* zone : zones) {
            char name[256], sign[4], offset[16], location[64];
            EXPECT_EQ(sscanf(zone, "%255s %3s %15s %63s", name, sign, offset, location), 4) << zone;
            const char* tokens[5] = {"*WorldTime", name, sign, offset, location};
            WorldTimeEntry* e = NewEntryFromTokens(tokens);
            if (e) AppendEntry(&list, e);
        }
    }
    ~Chain() { ClearList(&list); }
    void Select(const char* name) {
        list.current = FindEntry(&list, name);
        ASSERT_NE(list.current, nullptr) << name;
    }
};

const long HOUR = 3600;
// Room for a hundred lines, as the tooltip's text has for the lines a screen holds.
const size_t kTextSize = 100 * GLANCE_LINE_BYTES + 1;

// The text as the tooltip and glance build it, right after the clock wrote the time texts.
std::string Text(Chain& chain, const char* utc, long viewer, bool twelveHour, int maxLines,
                 size_t size = kTextSize, int* shown = NULL, GlanceLayout layout = GLANCE_ALIGNED,
                 int workdayStart = 9, int workdayEnd = 18) {
    struct tm t = Utc(utc);
    RecomputeTimes(chain.list.head, &t, twelveHour);
    GlanceView view = {viewer, workdayStart, workdayEnd, twelveHour, false, 0, 0};
    std::vector<char> out(size + 1, '#');  // one guard byte past the given size
    int n = BuildGlanceText(&chain.list, &t, &view, layout, maxLines, out.data(), size);
    EXPECT_EQ(out[size], '#') << "written past the buffer";
    EXPECT_LT(strnlen(out.data(), size + 1), size);
    if (shown) *shown = n;
    return std::string(out.data());
}

// The text at the UTC second t (on a minute), seen as view says, with tabs.
std::string TextAt(Chain& chain, long long t, const GlanceView& view, int maxLines) {
    time_t seconds = (time_t)t;
    struct tm u = *gmtime(&seconds);
    RecomputeTimes(chain.list.head, &u, view.twelveHour);
    static char out[kTextSize];
    BuildGlanceText(&chain.list, &u, &view, GLANCE_TABS, maxLines, out, sizeof out);
    return out;
}

// Rows from Python's zoneinfo (tools/tzgen/zoneinfo_changes.py): a zone's line, or a viewer,
// at an instant, the viewer's side then, and the text expected.
struct ChangeRow {
    const char* what;
    long long utc;
    int twelveHour;
    long viewerOffset;
    int viewerChanges;
    long long viewerChangeAt;
    long viewerOffsetAfter;
    const char* text;
    GlanceView View() const {
        return {viewerOffset, 9, 18, twelveHour != 0, viewerChanges != 0, viewerChangeAt, viewerOffsetAfter};
    }
};
#define ZONE_CHANGE_ROWS
const ChangeRow kZoneChangeRows[] = {
#include "tz_changes_expected.inc"
};
#undef ZONE_CHANGE_ROWS
#define VIEWER_CHANGE_ROWS
const ChangeRow kViewerChangeRows[] = {
#include "tz_changes_expected.inc"
};
#undef VIEWER_CHANGE_ROWS

std::vector<std::string> Split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

}  // namespace

TEST(GlanceText, DayShiftAcrossTheDateLineMidnightAndViewers) {
    struct Row { const char* zone; const char* utc; long viewer; int shift; } rows[] = {
        // the same instant on both sides of the date line, seen from UTC
        {"Kiritimati + 14 KI", "2026-07-01 10:30", 0, 1},
        {"PagoPago - 11 AS", "2026-07-01 10:30", 0, -1},
        // seen from Pago Pago and from Kiritimati themselves
        {"Kiritimati + 14 KI", "2026-07-01 10:30", -11 * HOUR, 2},
        {"PagoPago - 11 AS", "2026-07-01 10:30", 14 * HOUR, -2},
        {"PagoPago - 11 AS", "2026-07-01 10:30", -11 * HOUR, 0},
        // a viewer east of UTC already on the next day, one west still on the last
        {"London + 0 JP", "2026-07-01 23:00", 1 * HOUR, -1},
        {"London + 0 JP", "2026-07-01 02:00", -5 * HOUR, 1},
        {"Tokyo + 9 JP", "2026-07-01 23:00", 1 * HOUR, 0},
        {"Tokyo + 9 JP", "2026-07-01 15:00", -3 * HOUR - 1800, 1},
        {"Tokyo + 9 JP", "2026-07-01 14:59", -3 * HOUR - 1800, 0},
        // midnight exactly: the zone's new day begins at its 00:00, the viewer's at theirs
        {"London + 0 JP", "2026-01-01 00:00", 0, 0},
        {"Azores - 1 JP", "2026-01-01 00:00", 0, -1},
        {"Lagos + 1 JP", "2025-12-31 23:00", 0, 1},
        // a tz zone's date comes from the zone, also when the line's own offset is far from it
        {"Santiago - 4 America/Santiago", "2026-07-01 02:00", 0, -1},
        {"Santiago + 12 America/Santiago", "2026-07-01 02:00", 0, -1},
        {"Auckland - 11 Pacific/Auckland", "2026-01-01 11:30", 0, 1},
        {"Auckland - 11 Pacific/Auckland", "2026-01-01 10:59", 0, 0},
        {"Lagos + 1 JP", "2025-12-31 22:59", 0, 0},
        {"London + 0 JP", "2025-12-31 23:00", 1 * HOUR, -1},
        {"Kolkata + 5:30 IN", "2026-03-01 18:30", 0, 1},
        {"Kolkata + 5:30 IN", "2026-03-01 18:29", 0, 0},
        {"StJohns - 3:30 JP", "2026-03-02 03:29", 0, -1},
        {"StJohns - 3:30 JP", "2026-03-02 03:30", 0, 0},
        // daylight saving alone carries the zone over midnight
        {"Paris + 1 EU", "2026-07-15 22:15", 0, 1},
        {"Paris + 1 EU", "2026-01-15 22:15", 0, 0},
        // whole days of offset are dropped, as the clock drops them
        {"Far + 25 JP", "2026-07-01 23:30", 0, 1},
        {"Far + 48 JP", "2026-07-01 23:30", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " at " + r.utc + " viewer " + std::to_string(r.viewer));
        Chain chain{r.zone};
        struct tm t = Utc(r.utc);
        EXPECT_EQ(GlanceDayShift(chain.list.head, &t, r.viewer), r.shift);
    }
}

TEST(GlanceText, LinesInListOrderInColumnsWithTheCurrentZoneMarked) {
    Chain chain{"Kiritimati + 14 KI", "London + 0 EU", "PagoPago - 11 AS", "Kolkata + 5:30 IN"};
    chain.Select("London");
    struct Row { const char* utc; long viewer; bool twelveHour; const char* expected; } rows[] = {
        // a Wednesday in summer, seen from UTC
        {"2026-07-01 10:30", 0, false,
         "  Kiritimati  00:30  +1 day    +14 h  night\r\n"
         "> London      11:30             +1 h  work\r\n"
         "  PagoPago    23:30  -1 day    -11 h  night\r\n"
         "  Kolkata     16:00          +5:30 h  work"},
        // from Pago Pago itself: its own line has neither day nor difference
        {"2026-07-01 10:30", -11 * HOUR, false,
         "  Kiritimati  00:30  +2 days     +25 h  night\r\n"
         "> London      11:30  +1 day      +12 h  work\r\n"
         "  PagoPago    23:30                     night\r\n"
         "  Kolkata     16:00  +1 day   +16:30 h  work"},
        {"2026-07-01 10:30", 0, true,
         "  Kiritimati  12:30 AM  +1 day    +14 h  night\r\n"
         "> London      11:30 AM             +1 h  work\r\n"
         "  PagoPago    11:30 PM  -1 day    -11 h  night\r\n"
         "  Kolkata     04:00 PM          +5:30 h  work"},
        // a Thursday in winter: London is on UTC, Pago Pago still on Wednesday afternoon
        {"2026-01-15 00:00", 0, true,
         "  Kiritimati  02:00 PM            +14 h  work\r\n"
         "> London      12:00 AM                   night\r\n"
         "  PagoPago    01:00 PM  -1 day    -11 h  work\r\n"
         "  Kolkata     05:30 AM          +5:30 h  night"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.utc) + " viewer " + std::to_string(r.viewer) + (r.twelveHour ? " 12h" : ""));
        int shown = 0;
        EXPECT_EQ(Text(chain, r.utc, r.viewer, r.twelveHour, 20, kTextSize, &shown), r.expected);
        EXPECT_EQ(shown, 4);
    }
    // The painter's form: the same columns, one tab apart, none left out.
    EXPECT_EQ(Text(chain, "2026-01-15 00:00", 0, true, 20, kTextSize, NULL, GLANCE_TABS),
              "  Kiritimati\t02:00 PM\t\t+14 h\twork\r\n"
              "> London\t12:00 AM\t\t\tnight\r\n"
              "  PagoPago\t01:00 PM\t-1 day\t-11 h\twork\r\n"
              "  Kolkata\t05:30 AM\t\t+5:30 h\tnight");
    // A column empty on every line is left out, with its gap.
    Chain sameDay{"London + 0 JP", "Kolkata + 5:30 IN"};
    EXPECT_EQ(Text(sameDay, "2026-01-15 12:00", 5 * HOUR + 1800, false, 20),
              "> London   12:00  -5:30 h  work\r\n"
              "  Kolkata  17:30           work");
}

TEST(GlanceText, DifferencesInHoursAndMinutes) {
    struct Row { const char* zone; const char* utc; long viewer; const char* difference; } rows[] = {
        {"Tokyo + 9 JP", "2026-01-15 12:00", 0, "+9 h"},
        {"Tokyo + 9 JP", "2026-01-15 12:00", 9 * HOUR, ""},
        {"Kolkata + 5:30 IN", "2026-01-15 12:00", 10 * HOUR, "-4:30 h"},
        {"Kathmandu + 5:45 NP", "2026-01-15 12:00", 0, "+5:45 h"},
        // minutes and seconds below ten keep their two digits
        {"Own + 5:05 JP", "2026-01-15 12:00", 0, "+5:05 h"},
        {"Own - 5:05 JP", "2026-01-15 12:00", 0, "-5:05 h"},
        {"London + 0 JP", "2026-01-15 12:00", -(5 * HOUR + 5 * 60 + 7), "+5:05:07 h"},
        {"StJohns - 3:30 CA", "2026-01-15 12:00", 0, "-3:30 h"},
        {"StJohns - 3:30 CA", "2026-07-15 12:00", 0, "-2:30 h"},
        {"Chatham + 12:45 Pacific/Chatham", "2026-01-15 12:00", -10 * HOUR, "+23:45 h"},
        {"Eucla + 8:45 Australia/Eucla", "2026-01-15 12:00", 9 * HOUR + 1800, "-0:45 h"},
        // offsets of seconds, from the tz database's early years
        {"Monrovia - 0:44 Africa/Monrovia", "1971-06-01 12:00", 0, "-0:44:30 h"},
        // whole days of a line's offset are dropped, as the clock drops them
        {"Far + 25 JP", "2026-07-01 12:00", 0, "+1 h"},
        {"Far - 48 JP", "2026-07-01 12:00", 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " at " + r.utc + " viewer " + std::to_string(r.viewer));
        Chain chain{r.zone};
        std::vector<std::string> columns = Split(Text(chain, r.utc, r.viewer, false, 20, kTextSize, NULL,
                                                      GLANCE_TABS), "\t");
        ASSERT_EQ(columns.size(), (size_t)GLANCE_COLUMNS - 1);  // no change of clocks coming
        EXPECT_EQ(columns[3], r.difference);
    }
}

TEST(GlanceText, WorkOffAndNightFromTheZonesOwnDayAndHour) {
    // 2026-07-06 is a Monday; times are UTC, so Tokyo is nine hours on.
    struct Row { const char* zone; const char* utc; int start, end; GlanceClass expected; } rows[] = {
        {"London + 0 JP", "2026-07-06 08:59", 9, 18, GLANCE_OFF},
        {"London + 0 JP", "2026-07-06 09:00", 9, 18, GLANCE_WORK},
        {"London + 0 JP", "2026-07-10 17:59", 9, 18, GLANCE_WORK},   // Friday
        {"London + 0 JP", "2026-07-10 18:00", 9, 18, GLANCE_OFF},
        {"London + 0 JP", "2026-07-10 22:00", 9, 18, GLANCE_NIGHT},
        {"London + 0 JP", "2026-07-11 12:00", 9, 18, GLANCE_OFF},    // Saturday
        {"London + 0 JP", "2026-07-12 06:59", 9, 18, GLANCE_NIGHT},  // Sunday
        {"London + 0 JP", "2026-07-12 07:00", 9, 18, GLANCE_OFF},
        {"London + 0 JP", "2026-07-06 21:59", 9, 18, GLANCE_OFF},
        // the zone's own weekday: Sunday 23:30 UTC is Monday 08:30 in Tokyo, Friday 23:30 its Saturday
        {"Tokyo + 9 JP", "2026-07-12 23:30", 8, 17, GLANCE_WORK},
        {"Tokyo + 9 JP", "2026-07-10 23:30", 8, 17, GLANCE_OFF},
        // daylight saving moves the hour: 08:30 UTC is 09:30 in London's summer, 08:30 in its winter
        {"London + 0 EU", "2026-07-06 08:30", 9, 18, GLANCE_WORK},
        {"London + 0 EU", "2026-01-05 08:30", 9, 18, GLANCE_OFF},
        {"London + 0 Europe/London", "2026-07-06 08:30", 9, 18, GLANCE_WORK},
        // working hours win over the night where they reach into it
        {"London + 0 JP", "2026-07-06 06:00", 6, 23, GLANCE_WORK},
        {"London + 0 JP", "2026-07-06 22:59", 6, 23, GLANCE_WORK},
        {"London + 0 JP", "2026-07-06 23:00", 6, 23, GLANCE_NIGHT},
        {"London + 0 JP", "2026-07-06 23:00", 0, 24, GLANCE_WORK},
        // a night shift runs past midnight into the next day, counted from the day it began
        {"London + 0 JP", "2026-07-06 23:00", 22, 6, GLANCE_WORK},
        {"London + 0 JP", "2026-07-07 05:59", 22, 6, GLANCE_WORK},
        {"London + 0 JP", "2026-07-07 06:00", 22, 6, GLANCE_NIGHT},  // the shift is over, the night not
        {"London + 0 JP", "2026-07-11 03:00", 22, 6, GLANCE_WORK},   // Saturday, after Friday's shift
        {"London + 0 JP", "2026-07-11 23:00", 22, 6, GLANCE_NIGHT},
        {"London + 0 JP", "2026-07-06 03:00", 22, 6, GLANCE_NIGHT},  // Monday, after Sunday
        // the same hour to start and end: no working hours at all
        {"London + 0 JP", "2026-07-06 12:00", 12, 12, GLANCE_OFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " at " + r.utc + " hours " + std::to_string(r.start) + "-" +
                     std::to_string(r.end));
        Chain chain{r.zone};
        struct tm t = Utc(r.utc);
        EXPECT_EQ(GlanceDayClass(chain.list.head, &t, r.start, r.end), r.expected);
        std::vector<std::string> columns =
            Split(Text(chain, r.utc, 0, false, 20, kTextSize, NULL, GLANCE_TABS, r.start, r.end), "\t");
        ASSERT_EQ(columns.size(), (size_t)GLANCE_COLUMNS - 1);  // no change of clocks coming
        EXPECT_EQ(columns[4], GlanceClassWord(r.expected));
    }
}

TEST(GlanceText, WorkingHoursOutsideTheDayTakeTheirDefaults) {
    struct Row { int start, end, keptStart, keptEnd; } rows[] = {
        {9, 18, 9, 18}, {0, 24, 0, 24}, {22, 6, 22, 6}, {-1, 25, 9, 18}, {24, 0, 9, 18}, {23, 1, 23, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.start) + "-" + std::to_string(r.end));
        int start = r.start, end = r.end;
        KeepWorkdayHours(&start, &end);
        EXPECT_EQ(start, r.keptStart);
        EXPECT_EQ(end, r.keptEnd);
    }
    // The text keeps them too: 10:00 on a Monday is work with the defaults.
    Chain chain{"London + 0 JP"};
    EXPECT_EQ(Text(chain, "2026-07-06 10:00", 0, false, 20, kTextSize, NULL, GLANCE_ALIGNED, -5, 99),
              "> London  10:00  work");
}

// Instants on both sides of the changes of Europe's, the United States', New Zealand's clocks
// in 2026, each zone also seen from every other one, in both forms of the list line; Kathmandu
// (+5:45) never changes. Offsets and classes as Python's zoneinfo gives them.
TEST(GlanceText, DifferencesDaysAndClassesAcrossDaylightSavingChangesFromEveryViewer) {
    const char* const zones[] = {"Paris + 1 EU", "New_York - 5 US", "Auckland + 12 NZ", "Kathmandu + 5:45 NP",
                                 "Paris + 1 Europe/Paris", "New_York - 5 America/New_York",
                                 "Auckland + 12 Pacific/Auckland", "Kathmandu + 5:45 Asia/Kathmandu"};
    // Minutes east of UTC and class (Work, Off, Night) of Paris, New York, Auckland, Kathmandu.
    struct Row { const char* utc; int offsets[4]; const char* classes; } rows[] = {
        {"2026-03-08 06:59", {60, -300, 780, 345}, "ONOO"},  // the US moves on
        {"2026-03-08 07:00", {60, -240, 780, 345}, "ONOO"},
        {"2026-03-29 00:59", {60, -240, 780, 345}, "NOON"},  // Europe moves on
        {"2026-03-29 01:00", {120, -240, 780, 345}, "NOON"},
        {"2026-04-04 13:59", {120, -240, 780, 345}, "OONO"},  // New Zealand moves back
        {"2026-04-04 14:00", {120, -240, 720, 345}, "OONO"},
        {"2026-09-26 13:59", {120, -240, 720, 345}, "OONO"},  // New Zealand moves on
        {"2026-09-26 14:00", {120, -240, 780, 345}, "OONO"},
        {"2026-10-25 00:59", {120, -240, 780, 345}, "NOON"},  // Europe moves back
        {"2026-10-25 01:00", {60, -240, 780, 345}, "NOON"},
        {"2026-11-01 05:59", {60, -240, 780, 345}, "NNOO"},  // the US moves back
        {"2026-11-01 06:00", {60, -300, 780, 345}, "ONOO"},
    };
    Chain chain{zones[0], zones[1], zones[2], zones[3], zones[4], zones[5], zones[6], zones[7]};
    for (const Row& r : rows) {
        struct tm t = Utc(r.utc);
        long long utcMinute = DaysFromCivil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) * 1440 + t.tm_hour * 60 + t.tm_min;
        for (int viewer = 0; viewer < 4; ++viewer) {
            SCOPED_TRACE(std::string(r.utc) + " seen from " + zones[viewer]);
            std::vector<std::string> lines = Split(
                Text(chain, r.utc, r.offsets[viewer] * 60L, false, 20, kTextSize, NULL, GLANCE_TABS), "\r\n");
            ASSERT_EQ(lines.size(), 8u);
            for (int z = 0; z < 8; ++z) {
                SCOPED_TRACE(zones[z]);
                std::vector<std::string> columns = Split(lines[z], "\t");
                // the last column only on a line whose clocks change within the week
                ASSERT_GE(columns.size(), (size_t)GLANCE_COLUMNS - 1);
                ASSERT_LE(columns.size(), (size_t)GLANCE_COLUMNS);
                int minutes = r.offsets[z % 4] - r.offsets[viewer];
                char difference[16] = "";
                if (minutes % 60)
                    snprintf(difference, sizeof difference, "%c%d:%02d h", minutes < 0 ? '-' : '+', abs(minutes) / 60,
                             abs(minutes) % 60);
                else if (minutes)
                    snprintf(difference, sizeof difference, "%+d h", minutes / 60);
                EXPECT_EQ(columns[3], difference);
                long long zoneDay = (utcMinute + r.offsets[z % 4]) / 1440;
                long long viewerDay = (utcMinute + r.offsets[viewer]) / 1440;
                const char* days[] = {"-1 day", "", "+1 day"};
                EXPECT_EQ(columns[2], days[zoneDay - viewerDay + 1]);
                const char* word = r.classes[z % 4] == 'W' ? "work" : r.classes[z % 4] == 'O' ? "off" : "night";
                EXPECT_EQ(columns[4], word);
            }
        }
    }
}

TEST(GlanceText, TimesAreTheWindowsOwn) {
    Chain chain{"NewYork - 5 US", "Auckland + 12 NZ", "Paris + 1 EU", "Odd + -3:30 JP"};
    for (const char* utc : {"2026-03-08 06:59", "2026-03-08 07:00", "2026-10-25 00:59", "2026-04-05 13:59"}) {
        for (bool twelveHour : {false, true}) {
            SCOPED_TRACE(std::string(utc) + (twelveHour ? " 12h" : ""));
            std::string text = Text(chain, utc, 0, twelveHour, 20, kTextSize, NULL, GLANCE_TABS);
            struct tm t = Utc(utc);
            for (const WorldTimeEntry* e = chain.list.head; e; e = e->next) {
                char window[TIME_TEXT_SIZE];
                FormatZoneTime(&t, e->ahead, e->hours, e->minutes, e->location, twelveHour, window, sizeof window);
                std::string prefix = std::string(e == chain.list.current ? "> " : "  ") + e->name + "\t" + window + "\t";
                EXPECT_NE(text.find(prefix), std::string::npos) << prefix << " in\n" << text;
            }
        }
    }
}

TEST(GlanceText, LongListsEndWithHowManyMore) {
    // A Wednesday night at UTC: every line "  X  0N:00  +N h  night", 23 bytes.
    Chain chain{"A + 1 JP", "B + 2 JP", "C + 3 JP", "D + 4 JP", "E + 5 JP"};
    chain.Select("D");
    struct Row { int maxLines; size_t size; int shown; const char* expected; } rows[] = {
        {5, kTextSize, 5,
         "  A  01:00  +1 h  night\r\n  B  02:00  +2 h  night\r\n  C  03:00  +3 h  night\r\n"
         "> D  04:00  +4 h  night\r\n  E  05:00  +5 h  night"},
        {4, kTextSize, 3,
         "  A  01:00  +1 h  night\r\n  B  02:00  +2 h  night\r\n  C  03:00  +3 h  night\r\n... and 2 more"},
        {2, kTextSize, 1, "  A  01:00  +1 h  night\r\n... and 4 more"},
        {1, kTextSize, 0, "... and 5 more"},
        {0, kTextSize, 0, "... and 5 more"},
        // the buffer, not the screen, is the limit: a line goes only with room for the summary
        {20, 23 + 2 + 23 + 25 + 1, 2, "  A  01:00  +1 h  night\r\n  B  02:00  +2 h  night\r\n... and 3 more"},
        {20, 23 + 2 + 23 + 25, 1, "  A  01:00  +1 h  night\r\n... and 4 more"},
        {20, 8, 0, "... and"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("max " + std::to_string(r.maxLines) + " size " + std::to_string(r.size));
        int shown = -1;
        EXPECT_EQ(Text(chain, "2026-07-01 00:00", 0, false, r.maxLines, r.size, &shown), r.expected);
        EXPECT_EQ(shown, r.shown);
    }
    // Tabs make shorter lines: "  A\t01:00\t\t+1 h\tnight" is 21 bytes.
    int shown = -1;
    EXPECT_EQ(Text(chain, "2026-07-01 00:00", 0, false, 20, 21 + 2 + 21 + 25 + 1, &shown, GLANCE_TABS),
              "  A\t01:00\t\t+1 h\tnight\r\n  B\t02:00\t\t+2 h\tnight\r\n... and 3 more");
    EXPECT_EQ(shown, 2);
}

// A text of n lines fits into n * GLANCE_LINE_BYTES + 1 bytes, as zonaro-cli and the tooltip
// size theirs, even with every column at its widest: a name cut at 40 characters of four bytes,
// a 12-hour time, "+2 days" and a difference in hours, minutes and seconds.
TEST(GlanceText, EveryLineAtItsWidestFitsItsShareOfTheText) {
    std::string zone;
    for (int i = 0; i < 45; ++i) zone += "\xF0\x9F\x8C\x8D";
    zone += " + 14 KI";
    Chain chain{zone.c_str(), zone.c_str(), zone.c_str(), zone.c_str()};
    for (GlanceLayout layout : {GLANCE_ALIGNED, GLANCE_TABS}) {
        SCOPED_TRACE(layout == GLANCE_TABS ? "tabs" : "aligned");
        int shown = 0;
        std::string text = Text(chain, "2026-07-02 11:00", -(12 * HOUR + 7), true, 100, 4 * GLANCE_LINE_BYTES + 1,
                                &shown, layout);
        EXPECT_EQ(shown, 4) << text;
        EXPECT_NE(text.find("+2 days"), std::string::npos) << text;
        EXPECT_NE(text.find("+26:00:07 h"), std::string::npos) << text;
    }
}

TEST(GlanceText, EmptyListAndLongNames) {
    Chain empty{};
    EXPECT_EQ(Text(empty, "2026-07-01 00:00", 0, false, 20), "[empty]");
    EXPECT_EQ(Text(empty, "2026-07-01 00:00", 0, false, 20, 4), "[em");

    std::string fits(GLANCE_NAME_MAX, 'n'), over(GLANCE_NAME_MAX + 1, 'o');
    Chain names{(fits + " + 0 JP").c_str(), (over + " + 0 JP").c_str(), "Short + 0 JP"};
    EXPECT_EQ(Text(names, "2026-07-01 12:00", 0, false, 20),
              "> " + fits + "  12:00  work\r\n  " + over.substr(0, GLANCE_NAME_MAX - 3) + "...  12:00  work\r\n  " +
                  "Short" + std::string(GLANCE_NAME_MAX - 5, ' ') + "  12:00  work");

    // UTF-8 names count characters, not bytes: cut between two of them, padded by what shows.
    std::string wideFits, wideOver;
    for (int i = 0; i < GLANCE_NAME_MAX; ++i) wideFits += "\xC3\xA3";          // "ã"
    for (int i = 0; i < GLANCE_NAME_MAX + 1; ++i) wideOver += "\xE6\x9D\xB1";  // "東"
    Chain utf8{(wideFits + " + 0 JP").c_str(), (wideOver + " + 0 JP").c_str(), "S\xC3\xA3o + 0 JP"};
    EXPECT_EQ(Text(utf8, "2026-07-01 12:00", 0, false, 20),
              "> " + wideFits + "  12:00  work\r\n  " + wideOver.substr(0, 3 * (GLANCE_NAME_MAX - 3)) +
                  "...  12:00  work\r\n  S\xC3\xA3o" + std::string(GLANCE_NAME_MAX - 3, ' ') + "  12:00  work");
}

// Each zone's line ends in its change of clocks when one comes within 7 days (6 days 23:59 ahead
// shown, 7 days 00:01 not): the tz zones' from their tables (changes at midnight, of half an
// hour, of the standard offset) and every rule code's from its rule, MX's up to 2022 only.
TEST(GlanceText, ChangesComingEndTheirZonesLinesAsZoneinfoHasThem) {
    ASSERT_GT(sizeof kZoneChangeRows / sizeof kZoneChangeRows[0], 100u);
    for (const ChangeRow& r : kZoneChangeRows) {
        SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(r.utc));
        Chain chain{r.what};
        std::vector<std::string> columns = Split(Split(TextAt(chain, r.utc, r.View(), 20), "\r\n")[0], "\t");
        if (!*r.text) {
            EXPECT_EQ(columns.size(), (size_t)GLANCE_COLUMNS - 1);
        } else {
            ASSERT_EQ(columns.size(), (size_t)GLANCE_COLUMNS);
            EXPECT_EQ(columns[5], r.text);
        }
    }
}

// The viewer's own change closes the text, after "... and N more", within the lines allowed.
TEST(GlanceText, TheViewersOwnChangeClosesTheTextAsZoneinfoHasIt) {
    ASSERT_GT(sizeof kViewerChangeRows / sizeof kViewerChangeRows[0], 20u);
    for (const ChangeRow& r : kViewerChangeRows) {
        SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(r.utc));
        Chain chain{"A + 1 JP", "B + 2 JP", "C + 3 JP"};
        std::vector<std::string> all = Split(TextAt(chain, r.utc, r.View(), 20), "\r\n");
        std::vector<std::string> cut = Split(TextAt(chain, r.utc, r.View(), 3), "\r\n");
        if (!*r.text) {
            EXPECT_EQ(all.size(), 3u);
            EXPECT_EQ(cut.size(), 3u);
            EXPECT_EQ(cut.back().find("your clocks"), std::string::npos);
            continue;
        }
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all[3], r.text);
        ASSERT_EQ(cut.size(), 3u);
        EXPECT_EQ(cut[1], "... and 2 more");
        EXPECT_EQ(cut[2], r.text);
    }
}

// A zone's next change is looked for once and again only when it has passed, the clock went
// back, or the entry is new (a reload); only on the lines the text shows.
TEST(GlanceText, AZonesChangeIsLookedForOnceAndAgainOnlyWhenItHasPassed) {
    Chain chain{"New_York - 5 US", "Tokyo + 9 Asia/Tokyo", "Later - 5 America/New_York", "Last - 5 US"};
    WorldTimeEntry* ny = chain.list.head;
    WorldTimeEntry* tokyo = ny->next;
    const long long march5 = DaysFromCivil(2026, 3, 5) * 86400, change = DaysFromCivil(2026, 3, 8) * 86400 + 7 * 3600;
    GlanceView view = {0, 9, 18, false, false, 0, 0};
    TextAt(chain, march5, view, 3);  // two zone lines and "... and 1 more"
    EXPECT_EQ(ny->changeFrom, march5);
    EXPECT_EQ(ny->changeUntil, change);
    EXPECT_EQ(tokyo->changeFrom, march5);
    EXPECT_EQ(tokyo->changeUntil, march5 + CHANGE_SEARCHED_AHEAD - CHANGE_SHOWN_AHEAD);  // none in reach
    EXPECT_EQ(tokyo->next->changeUntil, 0);  // not shown, not looked for
    struct Step { long long at; long long from; } steps[] = {
        {march5 + 60, march5}, {change - 60, march5},      // the same change, kept
        {change, change},                                   // passed: looked for again
        {change + 3600, change}, {march5, march5},          // the clock went back
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        TextAt(chain, s.at, view, 3);
        EXPECT_EQ(ny->changeFrom, s.from);
    }
    ZoneChange c;
    ASSERT_TRUE(EntryChangeComing(ny, change - 60, &c));
    EXPECT_EQ(c.at, change);
    EXPECT_EQ(c.before, -5 * 3600);
    EXPECT_EQ(c.after, -4 * 3600);
}
