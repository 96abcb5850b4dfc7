// The clock's cost: an idle tick against bare time+gmtime, a 1,000-zone recompute against bare strftime.
#include "clock/zone_time.h"
#include "config/world_time_list.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

// A tick in an unchanged minute: read the clock, break it down, find nothing to do.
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

struct Chain {
    WorldTimeList list = {};
    WorldTimeEntry* entries;
    Chain() {
        static const char* const rules[] = {"EU", "US", "ca", "MX", "NZ", "AU", "JP", "IN"};
        for (int i = 0; i < kEntries; ++i) {
            char name[16], hours[16];
            snprintf(name, sizeof name, "zone%d", i);
            snprintf(hours, sizeof hours, i % 5 == 0 ? "%d:30" : "%d", i % 14);
            const char* tokens[5] = {"*WorldTime", name, i % 2 ? "+" : "-", hours, rules[i % 8]};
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
