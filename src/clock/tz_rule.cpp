// POSIX TZ rules: reading the tz database's rule texts and finding the offset they give at an instant.
#include "clock/tz_rule.h"

#include "clock/civil_date.h"

#include <limits.h>
#include <stddef.h>

enum { SECONDS_PER_DAY = 86400, MAX_RULE_HOURS = 167 };

static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A zone abbreviation: three or more letters, or anything but '>' between '<' and '>'.
static const char* SkipName(const char* p) {
    if (!p) return NULL;
    if (*p == '<') {
        ++p;
        while (*p && *p != '>') ++p;
        return *p == '>' ? p + 1 : NULL;
    }
    const char* start = p;
    while (IsAlpha(*p)) ++p;
    return p - start >= 3 ? p : NULL;
}

// Up to three digits; the limit keeps every value far from overflowing.
static const char* ReadNumber(const char* p, long* value, long max) {
    if (!p || !IsDigit(*p)) return NULL;
    long v = 0;
    for (int i = 0; i < 3 && IsDigit(*p); ++i) v = v * 10 + (*p++ - '0');
    if (IsDigit(*p) || v > max) return NULL;
    *value = v;
    return p;
}

// [+-]hh[:mm[:ss]] as seconds.
static const char* ReadClock(const char* p, long* seconds) {
    if (!p) return NULL;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long h = 0, m = 0, s = 0;
    p = ReadNumber(p, &h, MAX_RULE_HOURS);
    if (p && *p == ':') p = ReadNumber(p + 1, &m, 59);
    if (p && *p == ':') p = ReadNumber(p + 1, &s, 59);
    if (!p) return NULL;
    long v = h * 3600 + m * 60 + s;
    *seconds = negative ? -v : v;
    return p;
}

static const char* ReadDate(const char* p, TzRuleDate* d) {
    if (!p) return NULL;
    long a = 0, b = 0, c = 0;
    d->form = *p;
    if (*p == 'M') {
        p = ReadNumber(p + 1, &a, 12);
        if (!p || *p != '.' || a < 1) return NULL;
        p = ReadNumber(p + 1, &b, 5);
        if (!p || *p != '.' || b < 1) return NULL;
        p = ReadNumber(p + 1, &c, 6);
    } else if (*p == 'J') {
        p = ReadNumber(p + 1, &a, 365);
        if (p && a < 1) return NULL;
    } else {
        d->form = 'n';
        p = ReadNumber(p, &a, 365);
    }
    if (!p) return NULL;
    d->a = (int)a;
    d->b = (int)b;
    d->c = (int)c;
    d->seconds = 2 * 3600;
    if (*p == '/') p = ReadClock(p + 1, &d->seconds);
    return p;
}

bool ParseTzRule(const char* text, TzRule* rule) {
    long west = 0;
    const char* p = ReadClock(SkipName(text), &west);
    if (!p) return false;
    rule->standard = -west;
    rule->daylight = rule->standard;
    rule->hasDaylight = false;
    if (*p == '\0') return true;
    p = SkipName(p);
    if (!p) return false;
    rule->hasDaylight = true;
    rule->daylight = rule->standard + 3600;  // one hour ahead unless written
    if (*p != ',' && *p != '\0') {
        p = ReadClock(p, &west);
        if (!p) return false;
        rule->daylight = -west;
    }
    if (*p != ',') return false;  // the database always gives the dates
    p = ReadDate(p + 1, &rule->start);
    if (!p || *p != ',') return false;
    p = ReadDate(p + 1, &rule->end);
    return p && *p == '\0';
}

static long long DayOfRule(const TzRuleDate* d, long long year) {
    long long jan1 = DaysFromCivil(year, 1, 1);
    if (d->form == 'J') return jan1 + d->a - 1 + (IsLeapYear(year) && d->a >= 60 ? 1 : 0);
    if (d->form == 'n') return jan1 + d->a;
    long long first = DaysFromCivil(year, d->a, 1);
    long long next = d->a == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, d->a + 1, 1);
    int weekday = Weekday(first);
    long long day = first + (d->c - weekday + 7) % 7 + 7LL * (d->b - 1);
    while (day >= next) day -= 7;  // week 5 is the last such weekday of the month
    return day;
}

struct Change {
    long long at;
    bool start;  // into daylight saving
};

void TzRuleAt(const TzRule* rule, long long utc, long* offset, bool* dst, long long* from, long long* to) {
    if (!rule->hasDaylight) {
        *offset = rule->standard;
        *dst = false;
        *from = LLONG_MIN;
        *to = LLONG_MAX;
        return;
    }
    // The changes of the local year and both its neighbours: a change written with a time past
    // 24 hours or below zero can fall into the next or the previous year.
    long long year = YearOfDays(FloorDiv(utc + rule->standard, SECONDS_PER_DAY));
    Change changes[6];
    int n = 0;
    for (long long y = year - 1; y <= year + 1; ++y) {
        changes[n++] = {DayOfRule(&rule->start, y) * SECONDS_PER_DAY + rule->start.seconds - rule->standard, true};
        changes[n++] = {DayOfRule(&rule->end, y) * SECONDS_PER_DAY + rule->end.seconds - rule->daylight, false};
    }
    // At equal instants the start comes last and wins: daylight saving all year round.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && (changes[j].at < changes[j - 1].at ||
                                  (changes[j].at == changes[j - 1].at && !changes[j].start && changes[j - 1].start));
             --j) {
            Change c = changes[j];
            changes[j] = changes[j - 1];
            changes[j - 1] = c;
        }
    int last = -1;
    while (last + 1 < n && changes[last + 1].at <= utc) ++last;
    bool inDaylight = last >= 0 ? changes[last].start : !changes[0].start;
    *dst = inDaylight;
    *offset = inDaylight ? rule->daylight : rule->standard;
    *from = last >= 0 ? changes[last].at : utc;
    *to = last + 1 < n ? changes[last + 1].at : utc + 1;
}
