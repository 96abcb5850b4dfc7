// Calendar arithmetic: civil dates to day numbers and back, floor division, the weekday.
#include "clock/civil_date.h"

long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

long long FloorMod(long long a, long long b) { return a - FloorDiv(a, b) * b; }

// Both directions count in 400-year eras of 146097 days, each starting on March 1st, so that
// the leap day ends a year.
long long DaysFromCivil(long long year, int month, int day) {
    year -= month <= 2;
    long long era = FloorDiv(year, 400);
    long long yoe = year - era * 400;
    long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long days, long long* year, int* month, int* day) {
    long long z = days + 719468;
    long long era = FloorDiv(z, 146097);
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    *day = (int)(doy - (153 * mp + 2) / 5 + 1);
    *month = (int)(mp < 10 ? mp + 3 : mp - 9);
    *year = yoe + era * 400 + (mp >= 10);  // March-based year: January and February belong to the next
}

bool IsLeapYear(long long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

long long YearOfDays(long long days) {
    long long year;
    int month, day;
    CivilFromDays(days, &year, &month, &day);
    return year;
}

// 1970-01-01 was a Thursday.
int Weekday(long long days) { return (int)FloorMod(days + 4, 7); }
