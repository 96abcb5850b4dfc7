// The clock's cost: an idle tick against bare time+gmtime, a 1,000-zone recompute against bare strftime,
// and tz database zones against the built-in rule codes.
#include "clock/civil_date.h"
#include "clock/glance_text.h"
#include "clock/tz_names.h"
#include "clock/tz_zone.h"
#include "clock/zone_time.h"
#include "config/world_time_list.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {

// A tick in an unchanged minute: read the clock, find nothing to do. The floor is what a tick
// that breaks the clock down each time would cost.
void BM_IdleTick(benchmark::State& state) {
    struct tm utc;
    time_t now = time(NULL);
    int minute = gmtime(&now)->tm_min;
    for (auto _ : state) {
        bool recompute = ClockNeedsRecompute(&utc, minute, false);
        benchmark::DoNotOptimize(recompute);
        if (recompute) minute = utc.tm_min;  // the minute turned during the run
    }
}
BENCHMARK(BM_IdleTick);

void BM_BareTimeGmtime(benchmark::State& state) {
    for (auto _ : state) {
        time_t now = time(NULL);
        struct tm* broken = gmtime(&now);
        benchmark::DoNotOptimize(broken);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareTimeGmtime);

const int kEntries = 1000;

const char* RuleCode(int i) {
    static const char* const rules[] = {"EU", "US", "ca", "MX", "NZ", "AU", "JP", "IN"};
    return rules[i % 8];
}

// Every zone of the table in turn, so that the rules' cached answers help as little as they can.
const char* TzLocation(int i) { return TzNameAt(i * 7 % TzNameCount()); }

struct Chain {
    WorldTimeList list = {};
    WorldTimeEntry* entries;
    explicit Chain(const char* (*location)(int) = RuleCode, int count = kEntries) {
        for (int i = 0; i < count; ++i) {
            char name[16], hours[16];
            snprintf(name, sizeof name, "zone%d", i);
            snprintf(hours, sizeof hours, i % 5 == 0 ? "%d:30" : "%d", i % 14);
            const char* tokens[5] = {"*WorldTime", name, i % 2 ? "+" : "-", hours, location(i)};
            WorldTimeEntry* entry = NewEntryFromTokens(tokens);
            if (entry) AppendEntry(&list, entry);
        }
        entries = list.head;
    }
    ~Chain() { ClearList(&list); }
};

struct tm FixedUtc() {
    time_t t = 1782900000;  // mid-2026, in daylight saving for the northern rules
    struct tm utc;
    gmtime_r(&t, &utc);
    return utc;
}

void BM_Recompute1000(benchmark::State& state) {
    Chain chain;
    struct tm utc = FixedUtc();
    for (auto _ : state) {
        RecomputeTimes(chain.entries, &utc, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Recompute1000);

// The same recompute with every entry naming a tz zone.
void BM_Recompute1000Zones(benchmark::State& state) {
    Chain chain(TzLocation);
    struct tm utc = FixedUtc();
    for (auto _ : state) {
        RecomputeTimes(chain.entries, &utc, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Recompute1000Zones);

// The clock reading alone, without formatting: the rule codes' computation...
void BM_LocalTime1000Codes(benchmark::State& state) {
    Chain chain;
    struct tm utc = FixedUtc();
    for (auto _ : state) {
        int sum = 0;
        for (WorldTimeEntry* e = chain.entries; e; e = e->next) {
            int h, m;
            ZoneLocalTime(&utc, e->ahead, e->hours, e->minutes, DstRuleForLocation(e->location), &h, &m);
            sum += h * 60 + m;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LocalTime1000Codes);

// ...and the tz zones': a binary search over the zone's changes, then its rule.
void BM_LocalTime1000Zones(benchmark::State& state) {
    Chain chain(TzLocation);
    long long t = (long long)DaysFromCivil(2026, 7, 1) * 86400 + 12 * 3600;
    for (auto _ : state) {
        long long sum = 0;
        for (WorldTimeEntry* e = chain.entries; e; e = e->next) {
            long offset;
            bool dst;
            TzOffsetAt(e->tzZone, t, &offset, &dst);
            long long local = (t + offset) / 60 % (24 * 60);
            sum += local / 60 * 60 + local % 60;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LocalTime1000Zones);

// One zone at instants spread over 1970-2037, each one a fresh search and rule evaluation.
void BM_TzOffsetScatteredInstants(benchmark::State& state) {
    int zone = TzFindZone("America/New_York");
    long long t = 0;
    for (auto _ : state) {
        t = (t + 7919LL * 3607) % 2145916800LL;
        long offset;
        bool dst;
        TzOffsetAt(zone, t, &offset, &dst);
        benchmark::DoNotOptimize(offset);
    }
}
BENCHMARK(BM_TzOffsetScatteredInstants);

const int kTipZones = 10000;

// Formatting the time texts of 10,000 zones, rule codes and tz zones mixed, each zone's text
// on its own, as the tooltip's lines are worked out one by one (the recompute shares one text
// among the zones that show the same time)...
const char* MixedLocation(int i) { return i % 2 ? RuleCode(i) : TzLocation(i); }

void BM_FormatEach10000(benchmark::State& state) {
    Chain chain(MixedLocation, kTipZones);
    struct tm utc = FixedUtc();
    for (auto _ : state) {
        for (WorldTimeEntry* e = chain.entries; e; e = e->next)
            FormatEntryTime(&utc, e, false, e->timeText, TIME_TEXT_SIZE);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTipZones);
}
BENCHMARK(BM_FormatEach10000);

// ...and the tooltip's text of the same zones rebuilt from those texts: every line written (a
// text large enough for all of them), each with its day, difference and class.
void BM_GlanceText10000(benchmark::State& state) {
    Chain chain(MixedLocation, kTipZones);
    struct tm utc = FixedUtc();
    RecomputeTimes(chain.entries, &utc, false);
    GlanceView view = {3600, 9, 18, false, false, 0, 0};
    static char text[kTipZones * 64];
    for (auto _ : state) {
        int shown = BuildGlanceText(&chain.list, &utc, &view, GLANCE_TABS, kTipZones, text, sizeof text);
        if (shown != kTipZones) state.SkipWithError("not every line was written");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTipZones);
}
BENCHMARK(BM_GlanceText10000);

// The tooltip's own rebuild of those zones: the 60 lines a screen of 768 pixels holds.
void BM_GlanceTip10000(benchmark::State& state) {
    Chain chain(MixedLocation, kTipZones);
    struct tm utc = FixedUtc();
    RecomputeTimes(chain.entries, &utc, false);
    GlanceView view = {3600, 9, 18, false, false, 0, 0};
    static char text[60 * GLANCE_LINE_BYTES + 1];
    for (auto _ : state) {
        int shown = BuildGlanceText(&chain.list, &utc, &view, GLANCE_TABS, 60, text, sizeof text);
        if (shown != 59) state.SkipWithError("not the 59 lines before \"... and N more\"");
        benchmark::DoNotOptimize(shown);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GlanceTip10000);

// One minute's work for 10,000 zones whose clocks all keep Europe's rule (its rule code and its
// zones): the recompute and the tooltip's rebuild (the 60 lines a 768-pixel screen holds), on a
// Thursday at noon four days before their change, every shown line saying so, and on one with
// no change coming. Each zone's change is looked for once, in the first minute, and kept.
const char* EuropeanLocation(int i) {
    static const char* const locations[] = {"EU", "Europe/Paris", "Europe/London", "Europe/Helsinki", "eu",
                                            "Europe/Lisbon"};
    return locations[i % 6];
}

void MinuteOfEuropeanZones(benchmark::State& state, time_t instant, bool changesComing) {
    Chain chain(EuropeanLocation, kTipZones);
    struct tm utc;
    gmtime_r(&instant, &utc);
    GlanceView view = {3600, 9, 18, false, false, 0, 0};
    static char text[60 * GLANCE_LINE_BYTES + 1];
    for (auto _ : state) {
        RecomputeTimes(chain.entries, &utc, false);
        int shown = BuildGlanceText(&chain.list, &utc, &view, GLANCE_TABS, 60, text, sizeof text);
        benchmark::DoNotOptimize(shown);
        benchmark::ClobberMemory();
    }
    if ((strstr(text, "changes") != NULL) != changesComing) state.SkipWithError("the changes shown are not the ones coming");
}

void BM_MinuteChangesComing10000(benchmark::State& state) { MinuteOfEuropeanZones(state, 1774526400, true); }  // 2026-03-26 12:00Z
BENCHMARK(BM_MinuteChangesComing10000);

void BM_MinuteNoChanges10000(benchmark::State& state) { MinuteOfEuropeanZones(state, 1782907200, false); }  // 2026-07-01 12:00Z
BENCHMARK(BM_MinuteNoChanges10000);

// The same 1,000 texts written by strftime alone into the same buffers.
void BM_Strftime1000(benchmark::State& state) {
    Chain chain;
    struct tm utc = FixedUtc();
    for (auto _ : state) {
        for (WorldTimeEntry* e = chain.entries; e; e = e->next)
            strftime(e->timeText, TIME_TEXT_SIZE, "%H:%M", &utc);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Strftime1000);

}  // namespace
