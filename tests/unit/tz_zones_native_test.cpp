// Every name of the embedded tz table against the C library's zoneinfo, to the second and to the shown minute.
#include "clock/tz_names.h"
#include "clock/tz_table.h"
#include "clock/tz_zone.h"
#include "clock/zone_time.h"
#include "config/world_time_list.h"

#include <gtest/gtest.h>
#include <random>
#include <memory>
#include <stdlib.h>
#include <string>
#include <time.h>

namespace {

const long long kFrom = 0;                     // 1970-01-01
const long long kTo = 2145916800;              // 2038-01-01
const long long kRuleYearsTo = 4102444800LL;   // 2100-01-01: the rules' years beyond the table

struct Theirs {
    long offset;
    bool dst;
    bool operator!=(const Theirs& o) const { return offset != o.offset || dst != o.dst; }
};

Theirs ZoneinfoAt(long long t) {
    time_t tt = (time_t)t;
    struct tm local;
    localtime_r(&tt, &local);
    return {local.tm_gmtoff, local.tm_isdst > 0};
}

std::string When(long long t) {
    time_t tt = (time_t)t;
    struct tm utc;
    gmtime_r(&tt, &utc);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &utc);
    return text;
}

struct Comparison {
    const char* name;
    int zone;
    WorldTimeEntry* entry;  // a list line naming the zone, shown as the clock shows it
    int checked = 0;
    int mismatches = 0;
    std::string first;

    void Note(long long t, const std::string& what) {
        if (mismatches++ == 0) first = When(t) + ": " + what;
    }

    // Offset and flag at second t, and the text shown for the minute t falls in.
    void At(long long t) {
        ++checked;
        long offset;
        bool dst;
        TzOffsetAt(zone, t, &offset, &dst);
        Theirs theirs = ZoneinfoAt(t);
        if (offset != theirs.offset || dst != theirs.dst)
            Note(t, "ours " + std::to_string(offset) + (dst ? " dst" : "") + ", zoneinfo " +
                        std::to_string(theirs.offset) + (theirs.dst ? " dst" : ""));
        long long minute = t >= 0 ? t / 60 * 60 : (t - 59) / 60 * 60;
        time_t tt = (time_t)minute;
        struct tm utc, local;
        gmtime_r(&tt, &utc);
        localtime_r(&tt, &local);
        char expected[16];
        RecomputeTimes(entry, &utc, false);
        strftime(expected, sizeof expected, "%H:%M", &local);
        if (std::string(entry->timeText) != expected)
            Note(minute, std::string("shown ") + entry->timeText + ", zoneinfo " + expected);
    }

    // A change between a and b (zoneinfo's answers differ), narrowed to its second.
    void AroundChange(long long a, long long b) {
        Theirs before = ZoneinfoAt(a);
        while (b - a > 1) {
            long long mid = a + (b - a) / 2;
            if (ZoneinfoAt(mid) != before)
                b = mid;
            else
                a = mid;
        }
        At(b - 60);
        At(b - 1);
        At(b);
        At(b + 60);
    }
};

}  // namespace

const int kShards = 8;

class TzZonesAgainstZoneinfo : public ::testing::TestWithParam<int> {};

// The names are split into shards that run in parallel; shard s takes every kShards-th name.
TEST_P(TzZonesAgainstZoneinfo, EveryNameEveryChangeAndRandomMinutes) {
    const char* saved = getenv("TZ");
    std::string savedTz = saved ? saved : "";
    std::mt19937_64 random(20261222 + GetParam());
    ASSERT_GT(TzNameCount(), 400);
    int zonesWithChanges = 0;
    for (int i = GetParam(); i < TzNameCount(); i += kShards) {
        Comparison c;
        c.name = TzNameAt(i);
        c.zone = TzFindZone(c.name);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.zone, TzZoneOfName(i));
        const char* tokens[5] = {"*WorldTime", "zone", "+", "0", c.name};
        WorldTimeEntry* entry = NewEntryFromTokens(tokens);
        std::unique_ptr<WorldTimeEntry, void (*)(void*)> owned(entry, free);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->tzZone, c.zone);
        c.entry = entry;
        setenv("TZ", (std::string(":") + c.name).c_str(), 1);
        tzset();
        // Zoneinfo's changes, found day by day and narrowed to the second.
        int changes = 0;
        Theirs previous = ZoneinfoAt(kFrom);
        for (long long t = kFrom + 86400; t < kRuleYearsTo; t += 86400) {
            Theirs now = ZoneinfoAt(t);
            if (now != previous) {
                c.AroundChange(t - 86400, t);
                ++changes;
            }
            previous = now;
        }
        if (changes > 0) ++zonesWithChanges;
        const TzZone& z = kTzZones[c.zone];
        for (int k = z.first; k < z.first + z.count; ++k)
            for (long long d : {-60, -1, 0, 60}) c.At((long long)kTzTimes[k] + d);
        std::uniform_int_distribution<long long> inTable(kFrom, kTo - 1), later(kTo, kRuleYearsTo - 1);
        for (int k = 0; k < 2000; ++k) c.At(inTable(random) / 60 * 60);
        for (int k = 0; k < 200; ++k) c.At(later(random) / 60 * 60);
        EXPECT_EQ(c.mismatches, 0) << c.mismatches << " of " << c.checked << " differ; first at " << c.first;
    }
    EXPECT_GT(zonesWithChanges, 300 / kShards);  // the walk found the database's changes at all
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

INSTANTIATE_TEST_SUITE_P(Shards, TzZonesAgainstZoneinfo, ::testing::Range(0, kShards));
