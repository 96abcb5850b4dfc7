// The tooltip's closing line in online mode: checked or failing, today or another day, in
// the clock's 24- and 12-hour forms, and cut to its buffer.
#include "window/list_age.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// "YYYY-MM-DD HH:MM" as a broken-down local time.
struct tm Local(const char* text) {
    struct tm t;
    // The fields not set below, such as the seconds and tm_isdst, stay 0 instead of holding
    // whatever was on the stack.
    memset(&t, 0, sizeof t);
    int y = 0, mo = 0, d = 0;
    EXPECT_EQ(sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &t.tm_hour, &t.tm_min), 5) << text;
    // struct tm counts years from 1900 and months from 0: January 2027 is stored as 127 and 0.
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // Day of the year, counted from 0: 2026-12-26 gives 334 + 26 - 1 = 359, and 2027-01-02 gives 0
    // + 2 - 1 = 1. The leap day counts from March on.
    t.tm_yday = before[mo - 1] + d - 1 + (leap && mo > 2 ? 1 : 0);
    return t;
}

// The date joins the line once the days differ, even for 23:50 and 00:10, twenty minutes apart. In
// the row of another year both times have tm_yday 1, so the year has to be compared too.
TEST(ListAge, TheLine) {
    struct Row {
        const char* what;
        ListAgeKind kind;
        const char* when;
        const char* now;
        bool twelveHour;
        const char* line;
    } rows[] = {
        {"checked today", LIST_CHECKED, "2027-01-02 10:42", "2027-01-02 15:00", false, "list checked 10:42"},
        {"failing since this morning", LIST_UNREACHABLE, "2027-01-02 09:15", "2027-01-02 09:20", false,
         "server unreachable since 09:15"},
        {"checked at midnight", LIST_CHECKED, "2027-01-02 00:00", "2027-01-02 23:59", false, "list checked 00:00"},
        {"12-hour, morning", LIST_CHECKED, "2027-01-02 10:42", "2027-01-02 15:00", true, "list checked 10:42 AM"},
        {"12-hour, afternoon", LIST_UNREACHABLE, "2027-01-02 21:05", "2027-01-02 22:00", true,
         "server unreachable since 09:05 PM"},
        {"checked yesterday", LIST_CHECKED, "2027-01-01 23:50", "2027-01-02 00:10", false,
         "list checked 2027-01-01 23:50"},
        {"same day of another year", LIST_CHECKED, "2026-01-02 10:42", "2027-01-02 10:42", false,
         "list checked 2026-01-02 10:42"},
        {"failing since last week", LIST_UNREACHABLE, "2026-12-26 09:15", "2027-01-02 09:15", true,
         "server unreachable since 2026-12-26 09:15 AM"},
        {"never checked", LIST_NOT_CHECKED, "2027-01-02 10:42", "2027-01-02 10:42", false, "list not checked yet"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        struct tm when = Local(r.when), now = Local(r.now);
        char out[LIST_AGE_TEXT_SIZE];
        size_t length = FormatListAge(r.kind, &when, &now, r.twelveHour, out, sizeof out);
        EXPECT_STREQ(out, r.line);
        EXPECT_EQ(length, strlen(out));
    }
}

TEST(ListAge, CutToItsBuffer) {
    struct tm when = Local("2026-12-26 09:15"), now = Local("2027-01-02 09:15");
    const std::string whole = "server unreachable since 2026-12-26 09:15";
    // The whole line has 41 characters, so the sizes are 1, 10, 41 and 42: they leave 0, 9, 40 and
    // all 41 characters before the terminator.
    for (size_t size : {(size_t)1, (size_t)10, whole.size(), whole.size() + 1}) {
        SCOPED_TRACE(size);
        char out[LIST_AGE_TEXT_SIZE];
        // The filler makes a write past the given size visible: out[size] must still be '#'
        // afterwards. That byte has to lie inside out, so LIST_AGE_TEXT_SIZE must exceed 42.
        memset(out, '#', sizeof out);
        size_t length = FormatListAge(LIST_UNREACHABLE, &when, &now, false, out, size);
        EXPECT_EQ(std::string(out), whole.substr(0, size - 1));
        EXPECT_EQ(length, size - 1);
        EXPECT_EQ(out[size], '#') << "written past the buffer";
    }
}

}  // namespace
