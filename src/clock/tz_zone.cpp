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

static void RuleOffsetAt(int index, long long utc, long* offset, bool* dst) {
    RuleCache scratch = {};
    RuleCache* c = index < RULE_CACHE_SIZE ? &gRuleCache[index] : &scratch;
    if (!c->read) {
        c->read = true;
        c->valid = ParseTzRule(kTzRuleText + kTzRuleOffsets[index], &c->rule);
        c->from = c->to = 0;
    }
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
