// The zone clock against the C library's zoneinfo: every hour of the years, every minute near a change.
#include "clock/civil_date.h"
#include "clock/zone_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <time.h>

namespace {

struct Zone {
    const char* tz;
    bool ahead;
    int hours;
    int minutes;
    const char* location;
    int firstYear;
    int endYear;  // exclusive
};

std::string Ours(time_t t, const Zone& z, bool twelve) {
    struct tm utc;
    gmtime_r(&t, &utc);
    char out[64];
    FormatZoneTime(&utc, z.ahead, z.hours, z.minutes, z.location, twelve, out, sizeof out);
    return out;
}

std::string Theirs(time_t t, bool twelve) {
    struct tm local;
    localtime_r(&t, &local);
    char out[64];
    strftime(out, sizeof out, twelve ? "%I:%M %p" : "%H:%M", &local);
    return out;
}

time_t YearStart(int year) { return (time_t)(DaysFromCivil(year, 1, 1) * 86400); }

struct Mismatches {
    int count = 0;
    std::string first;
    void Check(time_t t, const Zone& z, bool twelve) {
        std::string ours = Ours(t, z, twelve), theirs = Theirs(t, twelve);
        if (ours == theirs) return;
        if (count++ == 0) {
            char when[32];
            struct tm utc;
            gmtime_r(&t, &utc);
            strftime(when, sizeof when, "%Y-%m-%d %H:%MZ", &utc);
            first = std::string(when) + ": ours " + ours + ", zoneinfo " + theirs;
        }
    }
};

// Walks the zone's years hour by hour; where the zoneinfo offset changes between two hours,
// checks every minute from 90 minutes before to 90 minutes after, in both formats.
void CompareWithZoneinfo(const Zone& z, int* transitions, Mismatches* m) {
    setenv("TZ", z.tz, 1);
    tzset();
    long previousOffset = 0;
    bool first = true;
    for (time_t t = YearStart(z.firstYear); t < YearStart(z.endYear); t += 3600) {
        struct tm local;
        localtime_r(&t, &local);
        m->Check(t, z, false);
        if (!first && local.tm_gmtoff != previousOffset) {
            ++*transitions;
            for (time_t u = t - 3600 - 90 * 60; u <= t + 90 * 60; u += 60) {
                m->Check(u, z, false);
                m->Check(u, z, true);
            }
        }
        previousOffset = local.tm_gmtoff;
        first = false;
    }
}

}  // namespace

TEST(ZoneTimeAgainstZoneinfo, EveryRuleFrom2020To2032) {
    // Two changes a year for each daylight-saving zone; Mexico's stopped after 2022. Each rule
    // at more than one offset, so a change put at the wrong clock (UTC or local) shows.
    struct Row { Zone zone; int transitions; } rows[] = {
        {{"Europe/Berlin", true, 1, 0, "EU", 2020, 2033}, 26},
        {{"Europe/London", true, 0, 0, "EU", 2020, 2033}, 26},
        {{"Europe/Lisbon", true, 0, 0, "EU", 2020, 2033}, 26},
        {{"Europe/Helsinki", true, 2, 0, "EU", 2020, 2033}, 26},
        {{"America/New_York", false, 5, 0, "US", 2020, 2033}, 26},
        {{"America/Los_Angeles", false, 8, 0, "US", 2020, 2033}, 26},
        {{"America/Anchorage", false, 9, 0, "US", 2020, 2033}, 26},
        {{"America/Toronto", false, 5, 0, "CA", 2020, 2033}, 26},
        {{"America/St_Johns", false, 3, 30, "CA", 2020, 2033}, 26},
        {{"America/Mexico_City", false, 6, 0, "MX", 2020, 2033}, 6},
        {{"Pacific/Auckland", true, 12, 0, "NZ", 2020, 2033}, 26},
        {{"Australia/Sydney", true, 10, 0, "AU", 2020, 2033}, 26},
        {{"Australia/Adelaide", true, 9, 30, "AU", 2020, 2033}, 26},
        {{"Asia/Kolkata", true, 5, 30, "IN", 2020, 2033}, 0},
        {{"Asia/Kathmandu", true, 5, 45, "NP", 2020, 2033}, 0},
        {{"America/New_York", false, 5, 0, "us", 2005, 2007}, 4},   // the rule before 2007
        {{"America/New_York", false, 5, 0, "US", 2005, 2009}, 8},   // across the change of rule
    };
    const char* saved = getenv("TZ");
    std::string savedTz = saved ? saved : "";
    for (const Row& r : rows) {
        const Zone& z = r.zone;
        SCOPED_TRACE(std::string(z.tz) + " " + z.location + " " + std::to_string(z.firstYear));
        int transitions = 0;
        Mismatches m;
        CompareWithZoneinfo(z, &transitions, &m);
        EXPECT_EQ(transitions, r.transitions) << "zoneinfo is not what this check expects";
        EXPECT_EQ(m.count, 0) << "first: " << m.first;
    }
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
