// The all-zones text: day markers against the viewer's date, the current marker, 12-hour times
// and the cut of a list longer than the text may be.
#include "clock/civil_date.h"
#include "clock/glance_text.h"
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
            char name[64], sign[4], offset[16], location[64];
            EXPECT_EQ(sscanf(zone, "%63s %3s %15s %63s", name, sign, offset, location), 4) << zone;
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

std::string Text(const Chain& chain, const char* utc, long viewer, bool twelveHour, int maxLines,
                 size_t size = GLANCE_TEXT_SIZE, int* shown = NULL) {
    struct tm t = Utc(utc);
    std::vector<char> out(size + 1, '#');  // one guard byte past the given size
    int n = BuildGlanceText(&chain.list, &t, viewer, twelveHour, maxLines, out.data(), size);
    EXPECT_EQ(out[size], '#') << "written past the buffer";
    EXPECT_LT(strnlen(out.data(), size + 1), size);
    if (shown) *shown = n;
    return std::string(out.data());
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

TEST(GlanceText, LinesInListOrderWithTheCurrentZoneMarked) {
    Chain chain{"Kiritimati + 14 KI", "London + 0 EU", "PagoPago - 11 AS", "Kolkata + 5:30 IN"};
    chain.Select("London");
    struct Row { const char* utc; long viewer; bool twelveHour; const char* expected; } rows[] = {
        {"2026-07-01 10:30", 0, false,
         "  Kiritimati  00:30  +1 day\r\n> London  11:30\r\n  PagoPago  23:30  -1 day\r\n  Kolkata  16:00"},
        {"2026-07-01 10:30", -11 * HOUR, false,
         "  Kiritimati  00:30  +2 days\r\n> London  11:30  +1 day\r\n  PagoPago  23:30\r\n"
         "  Kolkata  16:00  +1 day"},
        {"2026-07-01 10:30", 0, true,
         "  Kiritimati  12:30 AM  +1 day\r\n> London  11:30 AM\r\n  PagoPago  11:30 PM  -1 day\r\n"
         "  Kolkata  04:00 PM"},
        {"2026-01-15 00:00", 0, true,
         "  Kiritimati  02:00 PM\r\n> London  12:00 AM\r\n  PagoPago  01:00 PM  -1 day\r\n"
         "  Kolkata  05:30 AM"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.utc) + " viewer " + std::to_string(r.viewer) + (r.twelveHour ? " 12h" : ""));
        int shown = 0;
        EXPECT_EQ(Text(chain, r.utc, r.viewer, r.twelveHour, 20, GLANCE_TEXT_SIZE, &shown), r.expected);
        EXPECT_EQ(shown, 4);
    }
}

TEST(GlanceText, TimesAreTheWindowsOwn) {
    Chain chain{"NewYork - 5 US", "Auckland + 12 NZ", "Paris + 1 EU", "Odd + -3:30 JP"};
    for (const char* utc : {"2026-03-08 06:59", "2026-03-08 07:00", "2026-10-25 00:59", "2026-04-05 13:59"}) {
        for (bool twelveHour : {false, true}) {
            SCOPED_TRACE(std::string(utc) + (twelveHour ? " 12h" : ""));
            struct tm t = Utc(utc);
            RecomputeTimes(chain.list.head, &t, twelveHour);
            std::string text = Text(chain, utc, 0, twelveHour, 20);
            for (const WorldTimeEntry* e = chain.list.head; e; e = e->next) {
                std::string prefix = std::string(e == chain.list.current ? "> " : "  ") + e->name + "  " + e->timeText;
                EXPECT_NE(text.find(prefix), std::string::npos) << prefix << " in\n" << text;
            }
        }
    }
}

TEST(GlanceText, LongListsEndWithHowManyMore) {
    Chain chain{"A + 1 JP", "B + 2 JP", "C + 3 JP", "D + 4 JP", "E + 5 JP"};
    chain.Select("D");
    struct Row { int maxLines; size_t size; int shown; const char* expected; } rows[] = {
        {5, GLANCE_TEXT_SIZE, 5, "  A  01:00\r\n  B  02:00\r\n  C  03:00\r\n> D  04:00\r\n  E  05:00"},
        {4, GLANCE_TEXT_SIZE, 3, "  A  01:00\r\n  B  02:00\r\n  C  03:00\r\n... and 2 more"},
        {2, GLANCE_TEXT_SIZE, 1, "  A  01:00\r\n... and 4 more"},
        {1, GLANCE_TEXT_SIZE, 0, "... and 5 more"},
        {0, GLANCE_TEXT_SIZE, 0, "... and 5 more"},
        // the buffer, not the screen, is the limit: a line goes only with room for the summary
        {20, 10 + 12 + 25 + 1, 2, "  A  01:00\r\n  B  02:00\r\n... and 3 more"},
        {20, 10 + 12 + 25, 1, "  A  01:00\r\n... and 4 more"},
        {20, 8, 0, "... and"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("max " + std::to_string(r.maxLines) + " size " + std::to_string(r.size));
        int shown = -1;
        EXPECT_EQ(Text(chain, "2026-07-01 00:00", 0, false, r.maxLines, r.size, &shown), r.expected);
        EXPECT_EQ(shown, r.shown);
    }
}

TEST(GlanceText, EmptyListAndLongNames) {
    Chain empty{};
    EXPECT_EQ(Text(empty, "2026-07-01 00:00", 0, false, 20), "[empty]");
    EXPECT_EQ(Text(empty, "2026-07-01 00:00", 0, false, 20, 4), "[em");

    std::string fits(GLANCE_NAME_MAX, 'n'), over(GLANCE_NAME_MAX + 1, 'o');
    Chain names{(fits + " + 0 JP").c_str(), (over + " + 0 JP").c_str()};
    EXPECT_EQ(Text(names, "2026-07-01 12:00", 0, false, 20),
              "> " + fits + "  12:00\r\n  " + over.substr(0, GLANCE_NAME_MAX - 3) + "...  12:00");
}
