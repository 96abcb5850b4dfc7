// Zone clock arithmetic: UTC plus the zone's offset and daylight saving, as minutes since 1970.
#include "clock/zone_time.h"

#include "clock/civil_date.h"
#include "clock/tz_names.h"
#include "clock/tz_zone.h"
#include "clock/zone_list.h"

#include <string.h>

enum { MINUTES_PER_DAY = 24 * 60 };

// Day number of the n-th Sunday (n >= 1) of a month.
static long long NthSunday(long long year, int month, int n) {
    long long first = DaysFromCivil(year, month, 1);
    return first + (7 - Weekday(first)) % 7 + 7 * (n - 1);
}

static long long LastSunday(long long year, int month) {
    long long last = month == 12 ? DaysFromCivil(year + 1, 1, 1) - 1 : DaysFromCivil(year, month + 1, 1) - 1;
    return last - Weekday(last);
}

static long long At(long long day, int hour) { return day * MINUTES_PER_DAY + hour * 60; }

// Two-letter codes compared without regard to case (ASCII letters only; |0x20 folds them).
static bool IsCode(const char* s, char a, char b) {
    return s[0] && (s[0] | 0x20) == a && s[1] && (s[1] | 0x20) == b && s[2] == '\0';
}

DstRule DstRuleForLocation(const char* location) {
    if (IsCode(location, 'e', 'u')) return DST_EU;
    if (IsCode(location, 'u', 's') || IsCode(location, 'c', 'a')) return DST_US;
    if (IsCode(location, 'm', 'x')) return DST_MX;
    if (IsCode(location, 'n', 'z')) return DST_NZ;
    if (IsCode(location, 'a', 'u')) return DST_AU;
    return DST_NONE;
}

// One rule's daylight-saving period for one year, in minutes since 1970. Northern rules are
// in force from start to end; southern ones (NZ, AU) outside end..start of the same year.
struct RuleYear {
    bool known;
    long long yearStart, yearEnd;  // the year in the zone's standard time: [yearStart, yearEnd)
    long long start, end;
    bool utcClock;  // EU switches at 01:00 UTC; the others at a local standard time
    bool southern;
    bool none;      // no daylight saving in that year
};

// A recompute of many zones asks for the same few years again and again, so the last
// year of each rule is kept. The clock runs on one thread only.
static RuleYear gRuleYears[DST_AU + 1];

// The transitions of a rule in a year, each in the clock its law names
// (an end at "03:00 daylight" is 02:00 standard, "02:00 daylight" is 01:00 standard).
static void ComputeRuleYear(DstRule rule, long long year, RuleYear* r) {
    r->known = true;
    r->yearStart = At(DaysFromCivil(year, 1, 1), 0);
    r->yearEnd = At(DaysFromCivil(year + 1, 1, 1), 0);
    r->utcClock = rule == DST_EU;
    r->southern = rule == DST_NZ || rule == DST_AU;
    r->none = false;
    r->start = r->end = 0;
    switch (rule) {
    case DST_EU:
        r->start = At(LastSunday(year, 3), 1);
        r->end = At(LastSunday(year, 10), 1);
        break;
    case DST_US:
        if (year >= 2007) {
            r->start = At(NthSunday(year, 3, 2), 2);
            r->end = At(NthSunday(year, 11, 1), 1);
        } else {
            r->start = At(NthSunday(year, 4, 1), 2);
            r->end = At(LastSunday(year, 10), 1);
        }
        break;
    case DST_MX:
        r->none = year > 2022;  // Mexico dropped daylight saving after the 2022 season
        r->start = At(NthSunday(year, 4, 1), 2);
        r->end = At(LastSunday(year, 10), 1);
        break;
    case DST_NZ:
        r->start = At(LastSunday(year, 9), 2);
        r->end = At(NthSunday(year, 4, 1), 2);
        break;
    case DST_AU:
        r->start = At(NthSunday(year, 10, 1), 2);
        r->end = At(NthSunday(year, 4, 1), 2);
        break;
    case DST_NONE:
        r->none = true;
        break;
    }
}

// The rules' year is the year of the zone's standard-time date.
static bool DaylightSaving(DstRule rule, long long utcMinute, long long standardMinute) {
    if (rule == DST_NONE) return false;
    RuleYear* r = &gRuleYears[rule];
    if (!r->known || standardMinute < r->yearStart || standardMinute >= r->yearEnd)
        ComputeRuleYear(rule, YearOfDays(FloorDiv(standardMinute, MINUTES_PER_DAY)), r);
    if (r->none) return false;
    long long t = r->utcClock ? utcMinute : standardMinute;
    if (r->southern) return t >= r->start || t < r->end;
    return t >= r->start && t < r->end;
}

// The line's standard offset in minutes: whole days dropped, as the clock drops them.
static long long StandardMinutes(bool ahead, int hours, int minutes) {
    // Reducing first keeps huge hours from overflowing.
    long long offset = (long long)(hours % 24) * 60 + minutes % MINUTES_PER_DAY;
    return ahead ? offset : -offset;
}

static bool SavingAt(DstRule rule, long long utcMinute, long long standard) {
    return DaylightSaving(rule, utcMinute, utcMinute + standard);
}

bool RuleNextChange(bool ahead, int hours, int minutes, DstRule rule, long long afterMinute, long long untilMinute,
                    long long* atMinute) {
    if (rule == DST_NONE) return false;
    long long standard = StandardMinutes(ahead, hours, minutes);
    bool now = SavingAt(rule, afterMinute, standard);
    long long first = YearOfDays(FloorDiv(afterMinute + standard, MINUTES_PER_DAY)) - 1;
    long long last = YearOfDays(FloorDiv(untilMinute + standard, MINUTES_PER_DAY)) + 1;
    long long best = 0;
    bool found = false;
    for (long long year = first; year <= last; ++year) {
        RuleYear r;
        ComputeRuleYear(rule, year, &r);
        if (r.none) continue;
        long long shift = r.utcClock ? 0 : standard;  // a local change's UTC minute
        const long long changes[2] = {r.start - shift, r.end - shift};
        for (long long at : changes)
            if (at > afterMinute && at <= untilMinute && (!found || at < best) &&
                SavingAt(rule, at, standard) != now) {
                best = at;
                found = true;
            }
    }
    if (found) *atMinute = best;
    return found;
}

long EntryOffsetAt(const WorldTimeEntry* e, long long utcSecond) {
    if (e->tzZone >= 0) {
        long offset;
        bool dst;
        TzOffsetAt(e->tzZone, utcSecond, &offset, &dst);
        return offset;
    }
    long long minute = FloorDiv(utcSecond, 60);
    long long standard = StandardMinutes(e->ahead, e->hours, e->minutes);
    return (long)((standard + (SavingAt(DstRuleForLocation(e->location), minute, standard) ? 60 : 0)) * 60);
}

static long long UtcMinuteOf(const struct tm* utc) {
    return At(DaysFromCivil(utc->tm_year + 1900LL, utc->tm_mon + 1, utc->tm_mday), 0) +
           utc->tm_hour * 60LL + utc->tm_min;
}

static void LocalClock(long long utcMinute, bool ahead, int hours, int minutes, DstRule rule,
                       int* localHour, int* localMinute) {
    long long standardMinute = utcMinute + StandardMinutes(ahead, hours, minutes);
    long long local = standardMinute + (DaylightSaving(rule, utcMinute, standardMinute) ? 60 : 0);
    long long ofDay = FloorMod(local, MINUTES_PER_DAY);
    *localHour = (int)(ofDay / 60);
    *localMinute = (int)(ofDay % 60);
}

// A tz zone's clock: the offset its table gives at the minute, to the second (some zones kept
// offsets with seconds into the 1970s), shown as the minute it falls in.
static void ZoneClock(long long utcMinute, int zone, int* localHour, int* localMinute) {
    long offset;
    bool dst;
    TzOffsetAt(zone, utcMinute * 60, &offset, &dst);
    long long ofDay = FloorMod(FloorDiv(utcMinute * 60 + offset, 60), MINUTES_PER_DAY);
    *localHour = (int)(ofDay / 60);
    *localMinute = (int)(ofDay % 60);
}

void ZoneLocalTime(const struct tm* utc, bool ahead, int hours, int minutes, DstRule rule,
                   int* localHour, int* localMinute) {
    LocalClock(UtcMinuteOf(utc), ahead, hours, minutes, rule, localHour, localMinute);
}

void ZoneLocalTimeAtMinute(long long utcMinute, bool ahead, int hours, int minutes, DstRule rule,
                           int* localHour, int* localMinute) {
    LocalClock(utcMinute, ahead, hours, minutes, rule, localHour, localMinute);
}

// The clock reading of a zone at the minute. A location naming a tz zone takes its time from
// the zone alone; sign and hours are not used.
static void LocalReading(long long utcMinute, bool ahead, int hours, int minutes, const char* location, int zone,
                         int* localHour, int* localMinute) {
    if (zone >= 0)
        ZoneClock(utcMinute, zone, localHour, localMinute);
    else
        LocalClock(utcMinute, ahead, hours, minutes, DstRuleForLocation(location), localHour, localMinute);
}

// Only the hour and the minute of the broken-down time show in the text.
static size_t FormatReading(const struct tm* utc, int hour, int minute, bool twelveHour, char* out, size_t outSize) {
    struct tm shown = *utc;
    shown.tm_hour = hour;
    shown.tm_min = minute;
    size_t n = strftime(out, outSize, twelveHour ? "%I:%M %p" : "%H:%M", &shown);
    if (n == 0 && outSize > 0) out[0] = '\0';  // strftime leaves a text that did not fit undefined
    return n;
}

size_t FormatZoneTime(const struct tm* utc, bool ahead, int hours, int minutes,
                      const char* location, bool twelveHour, char* out, size_t outSize) {
    int hour, minute;
    LocalReading(UtcMinuteOf(utc), ahead, hours, minutes, location, ZoneForLocation(location), &hour, &minute);
    return FormatReading(utc, hour, minute, twelveHour, out, outSize);
}

size_t FormatEntryTime(const struct tm* utc, const WorldTimeEntry* e, bool twelveHour, char* out, size_t outSize) {
    int hour, minute;
    LocalReading(UtcMinuteOf(utc), e->ahead, e->hours, e->minutes, e->location, e->tzZone, &hour, &minute);
    return FormatReading(utc, hour, minute, twelveHour, out, outSize);
}

// Many zones show the same reading of the clock (a day has 1,440 of them), so a recompute
// formats each reading once and copies its text to every other zone that shows it.
static struct {
    bool known[MINUTES_PER_DAY];
    char text[MINUTES_PER_DAY][TIME_TEXT_SIZE];
} gReadings;

void RecomputeTimes(WorldTimeEntry* head, const struct tm* utc, bool twelveHour) {
    long long utcMinute = UtcMinuteOf(utc);  // the same instant for every zone
    memset(gReadings.known, 0, sizeof gReadings.known);
    for (WorldTimeEntry* e = head; e; e = e->next) {
        int hour, minute;
        LocalReading(utcMinute, e->ahead, e->hours, e->minutes, e->location, e->tzZone, &hour, &minute);
        int reading = hour * 60 + minute;
        char* text = gReadings.text[reading];
        if (!gReadings.known[reading]) {
            FormatReading(utc, hour, minute, twelveHour, text, TIME_TEXT_SIZE);
            gReadings.known[reading] = true;
        }
        memcpy(e->timeText, text, TIME_TEXT_SIZE);
    }
}

// The clock counts every minute as 60 seconds, so the minute of the hour needs no breakdown:
// a tick in an unchanged minute reads the clock and does nothing more.
bool ClockNeedsRecompute(struct tm* utc, int lastMinute, bool forced) {
    time_t now = time(NULL);
    if (!forced && FloorMod(FloorDiv((long long)now, 60), 60) == lastMinute) return false;
    const struct tm* broken = gmtime(&now);
    if (!broken) return false;  // a clock gmtime cannot break down gives nothing to show
    *utc = *broken;
    return true;
}
