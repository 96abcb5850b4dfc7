// Calendar arithmetic: known dates and weekdays, every day of some ten thousand years in turn,
// and floor division on both sides of zero.
#include "clock/civil_date.h"

#include <gtest/gtest.h>

namespace {

// Dates are checked against day numbers that count from 1 January 1970 as day 0, first through a
// table of known values in both directions, then by a walk in which each date must follow from the
// one before. The walk takes its month lengths from a helper here that relies on IsLeapYear, which
// has a test of its own.
struct DateRow {
    long long year;
    int month, day;
    long long days;
    // Counted from Sunday as 0 to Saturday as 6; day 0 was a Thursday, hence 4.
    int weekday;
};

// Day numbers and weekdays as Python's proleptic Gregorian datetime.date gives them.
const DateRow kDates[] = {
    {1970, 1, 1, 0, 4},           {1969, 12, 31, -1, 3},       {2000, 2, 29, 11016, 2},
    {2000, 3, 1, 11017, 3},       {1900, 2, 28, -25509, 3},    {1900, 3, 1, -25508, 4},
    {1600, 2, 29, -135081, 2},    {1, 1, 1, -719162, 1},       {2038, 1, 19, 24855, 2},
    {9999, 12, 31, 2932896, 5},   {2026, 12, 24, 20811, 4},
};

TEST(CivilDateTest, KnownDatesBothWays) {
    for (const DateRow& r : kDates) {
        SCOPED_TRACE(testing::Message() << r.year << "-" << r.month << "-" << r.day);
        EXPECT_EQ(DaysFromCivil(r.year, r.month, r.day), r.days);
        long long year = 0;
        int month = 0, day = 0;
        CivilFromDays(r.days, &year, &month, &day);
        EXPECT_EQ(year, r.year);
        EXPECT_EQ(month, r.month);
        EXPECT_EQ(day, r.day);
        EXPECT_EQ(YearOfDays(r.days), r.year);
        EXPECT_EQ(Weekday(r.days), r.weekday);
    }
}

TEST(CivilDateTest, LeapYears) {
    // Year zero and negative years follow the same rule as the others: -4 and -400 are leap years,
    // -100 is not.
    const struct { long long year; bool leap; } rows[] = {
        {2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false}, {1600, true}, {0, true}, {-4, true},
        {-100, false}, {-400, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.year);
        EXPECT_EQ(IsLeapYear(r.year), r.leap);
    }
}

// The month must be 1 to 12, as it indexes the table directly.
int DaysInMonth(long long year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// From year -800 to 9200, across era boundaries and year zero: each day is the previous date's
// next one, maps back to its own number, and moves the weekday on by one.
TEST(CivilDateTest, EveryDayFollowsTheOneBefore) {
    // The end is exclusive. The span is 10000 years, or 25 full cycles of 400 years.
    long long first = DaysFromCivil(-800, 1, 1), last = DaysFromCivil(9200, 1, 1);
    long long year = 0;
    int month = 0, day = 0;
    // The walk starts from the day before its range, so that the first day is checked like the
    // rest; a wrong start would spoil the comparisons after it, hence the ASSERTs.
    CivilFromDays(first - 1, &year, &month, &day);
    ASSERT_EQ(year, -801);
    ASSERT_EQ(month, 12);
    ASSERT_EQ(day, 31);
    int weekday = Weekday(first - 1);
    for (long long n = first; n < last; ++n) {
        long long y;
        int m, d;
        CivilFromDays(n, &y, &m, &d);
        bool monthEnds = day == DaysInMonth(year, month);
        long long wantYear = monthEnds && month == 12 ? year + 1 : year;
        // December wraps to January, since 12 % 12 + 1 is 1, and only then does the year advance.
        int wantMonth = monthEnds ? month % 12 + 1 : month;
        int wantDay = monthEnds ? 1 : day + 1;
        if (y != wantYear || m != wantMonth || d != wantDay || DaysFromCivil(y, m, d) != n ||
            YearOfDays(n) != y || Weekday(n) != (weekday + 1) % 7) {
            ADD_FAILURE() << "day " << n << ": " << y << "-" << m << "-" << d << " after " << year << "-" << month
                          << "-" << day << ", weekday " << Weekday(n);
            // Stopping at the first bad day avoids a flood of failures, as later days are judged
            // by their predecessor.
            return;
        }
        year = y;
        month = m;
        day = d;
        weekday = Weekday(n);
    }
}

TEST(CivilDateTest, FloorDivisionRoundsDown) {
    // The remainder takes the divisor's sign, and quotient * b + remainder gives a again. C++
    // division would turn -7 / 2 into -3 with remainder -1; here it is -4 with remainder 1.
    const struct { long long a, b, quotient, remainder; } rows[] = {
        {7, 2, 3, 1},   {-7, 2, -4, 1},  {7, -2, -4, -1}, {-7, -2, 3, -1},
        {-8, 2, -4, 0}, {0, 7, 0, 0},    {-1, 86400, -1, 86399}, {86400, 86400, 1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " / " << r.b);
        EXPECT_EQ(FloorDiv(r.a, r.b), r.quotient);
        EXPECT_EQ(FloorMod(r.a, r.b), r.remainder);
    }
}

}  // namespace
