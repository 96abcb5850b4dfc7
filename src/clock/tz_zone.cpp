// A zone's offset at an instant: a binary search over its changes, then its POSIX rule.
#include "clock/tz_zone.h"

#include "clock/tz_rule.h"
#include "clock/tz_table.h"

#include <stddef.h>

enum { RULE_CACHE_SIZE = 256 };

// Each rule text is read once, and the span of its last answer is kept: a recompute asks
// every zone for the same instant, so zones sharing a rule read its answer back. The clock
// runs on one thread only.
struct RuleCache {
    bool read;
    bool valid;  // the text was a rule
    TzRule rule;
    long long from, to;
    long offset;
    bool dst;
};
static RuleCache gRuleCache[RULE_CACHE_SIZE];

const char* TzDataVersion() { return kTzVersion; }

// The rule's cache entry, read on first use; scratch stands in for rules past the cache.
static RuleCache* ReadRule(int index, RuleCache* scratch) {
    RuleCache* c = index < RULE_CACHE_SIZE ? &gRuleCache[index] : scratch;
    if (!c->read) {
        c->read = true;
        c->valid = ParseTzRule(kTzRuleText + kTzRuleOffsets[index], &c->rule);
        c->from = c->to = 0;
    }
    return c;
}

static void RuleOffsetAt(int index, long long utc, long* offset, bool* dst) {
    RuleCache scratch = {};
    RuleCache* c = ReadRule(index, &scratch);
    if (!c->valid) {
        *offset = 0;
        *dst = false;
        return;
    }
    if (utc < c->from || utc >= c->to) TzRuleAt(&c->rule, utc, &c->offset, &c->dst, &c->from, &c->to);
    *offset = c->offset;
    *dst = c->dst;
}

static bool ValidZone(int zone) { return zone >= 0 && zone < kTzZoneCount; }

// The type in force at utc, or -1 when the zone's rule decides.
static int TypeAt(const TzZone* z, long long utc) {
    if (z->count == 0) return z->rule >= 0 ? -1 : z->initialType;
    unsigned last = z->first + z->count - 1u;
    if (utc >= (long long)kTzTimes[last]) return z->rule >= 0 ? -1 : kTzTimeTypes[last];
    if (utc < (long long)kTzTimes[z->first]) return z->initialType;
    unsigned lo = z->first, hi = last;  // kTzTimes[lo] <= utc < kTzTimes[hi]
    while (hi - lo > 1) {
        unsigned mid = lo + (hi - lo) / 2;
        if ((long long)kTzTimes[mid] <= utc)
            lo = mid;
        else
            hi = mid;
    }
    return kTzTimeTypes[lo];
}

void TzOffsetAt(int zone, long long utc, long* offset, bool* dst) {
    *offset = 0;
    *dst = false;
    if (!ValidZone(zone)) return;
    const TzZone* z = &kTzZones[zone];
    int type = TypeAt(z, utc);
    if (type < 0) {
        RuleOffsetAt(z->rule, utc, offset, dst);
        return;
    }
    *offset = kTzTypes[type].offset;
    *dst = kTzTypes[type].dst != 0;
}

// Whether a standard type is one that the daylight offset saves time against.
static bool SavesAgainst(int type, long daylightOffset) {
    return !kTzTypes[type].dst && kTzTypes[type].offset != daylightOffset;
}

long TzStandardOffsetAt(int zone, long long utc) {
    long offset;
    bool dst;
    TzOffsetAt(zone, utc, &offset, &dst);
    if (!dst || !ValidZone(zone)) return offset;
    const TzZone* z = &kTzZones[zone];
    if (TypeAt(z, utc) < 0) {
        RuleCache* c = z->rule < RULE_CACHE_SIZE ? &gRuleCache[z->rule] : NULL;
        if (c && c->valid) return c->rule.standard;
    }
    // In daylight saving from the table: the standard time around it, the nearest earlier first.
    // A standard offset equal to the daylight one would save nothing: that is the time of a zone
    // that changed its standard offset during the saving period (Kyiv's summer of 1990, from
    // Moscow's time to Eastern Europe's), and the one after the period is taken instead.
    int here = -1;
    for (unsigned i = z->first; i < z->first + z->count && (long long)kTzTimes[i] <= utc; ++i) here = (int)i;
    for (int i = here - 1; i >= z->first; --i)
        if (SavesAgainst(kTzTimeTypes[i], offset)) return kTzTypes[kTzTimeTypes[i]].offset;
    if (here >= 0 && SavesAgainst(z->initialType, offset)) return kTzTypes[z->initialType].offset;
    for (unsigned i = here < 0 ? z->first : (unsigned)here + 1; i < z->first + z->count; ++i)
        if (SavesAgainst(kTzTimeTypes[i], offset)) return kTzTypes[kTzTimeTypes[i]].offset;
    return offset;
}

static long OffsetAt(int zone, long long utc) {
    long offset;
    bool dst;
    TzOffsetAt(zone, utc, &offset, &dst);
    return offset;
}

// Offsets are constant between the instants of the table and of the rule, so the first of
// those at which the offset differs from the one at `after` is the next change.
bool TzNextChange(int zone, long long after, long long until, long long* at) {
    if (!ValidZone(zone)) return false;
    const TzZone* z = &kTzZones[zone];
    long now = OffsetAt(zone, after);
    unsigned lo = z->first, end = z->first + z->count, hi = end;  // the first change after `after`
    while (lo < hi) {
        unsigned mid = lo + (hi - lo) / 2;
        if ((long long)kTzTimes[mid] <= after)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (unsigned i = lo; i < end && (long long)kTzTimes[i] <= until; ++i)
        if (OffsetAt(zone, kTzTimes[i]) != now) {
            *at = kTzTimes[i];
            return true;
        }
    if (z->rule < 0) return false;
    RuleCache scratch = {};
    RuleCache* c = ReadRule(z->rule, &scratch);
    if (!c->valid) return false;
    long long t = z->count > 0 && (long long)kTzTimes[end - 1] > after ? kTzTimes[end - 1] : after;
    while (t < until) {
        long offset;
        bool dst;
        long long from, to;
        TzRuleAt(&c->rule, t, &offset, &dst, &from, &to);
        if (to <= t || to > until) return false;
        if (OffsetAt(zone, to) != now) {
            *at = to;
            return true;
        }
        t = to;
    }
    return false;
}
