// A zone's next change of clocks, from its tz table or its rule code, kept on the entry until it passes.
#include "clock/zone_change.h"

#include "clock/civil_date.h"
#include "clock/tz_zone.h"
#include "clock/zone_list.h"
#include "clock/zone_time.h"

#include <stdint.h>

bool NextEntryChange(const WorldTimeEntry* e, long long after, long long until, ZoneChange* change) {
    long long at = 0;
    bool found;
    if (e->tzZone >= 0) {
        found = TzNextChange(e->tzZone, after, until, &at);
    } else {
        long long minute = 0;
        found = RuleNextChange(e->ahead, e->hours, e->minutes, DstRuleForLocation(e->location), FloorDiv(after, 60),
                               FloorDiv(until, 60), &minute);
        at = minute * 60;
    }
    if (!found) return false;
    change->at = at;
    change->before = EntryOffsetAt(e, after);
    change->after = EntryOffsetAt(e, at);
    return true;
}

bool EntryChangeComing(WorldTimeEntry* e, long long now, ZoneChange* change) {
    if (now < (long long)e->changeFrom || now >= (long long)e->changeUntil) {
        ZoneChange found;
        bool any = NextEntryChange(e, now, now + CHANGE_SEARCHED_AHEAD, &found);
        // Without a change in reach, the next look is due when the end of its reach comes into
        // view. Instants past what 32 bits hold are looked at afresh every time.
        long long until = any ? found.at : now + CHANGE_SEARCHED_AHEAD - CHANGE_SHOWN_AHEAD;
        bool kept = now >= 0 && until <= (long long)UINT32_MAX;
        e->changeFrom = kept ? (uint32_t)now : 0;
        e->changeUntil = kept ? (uint32_t)until : 0;
        e->changeAt = any && kept ? (uint32_t)found.at : 0;
        e->changeBefore = any ? (int32_t)found.before : 0;
        e->changeAfter = any ? (int32_t)found.after : 0;
        if (!kept) {
            if (!any || found.at > now + CHANGE_SHOWN_AHEAD) return false;
            *change = found;
            return true;
        }
    }
    if (!e->changeAt || (long long)e->changeAt > now + CHANGE_SHOWN_AHEAD) return false;
    change->at = e->changeAt;
    change->before = e->changeBefore;
    change->after = e->changeAfter;
    return true;
}

bool FindOffsetChange(long (*offsetAt)(const void* context, long long utcSecond), const void* context, long long now,
                      long long until, ZoneChange* change) {
    enum { DAY = 86400 };
    long before = offsetAt(context, now);
    for (long long a = now; a < until; a += DAY) {
        long long b = a + DAY < until ? a + DAY : until;
        if (offsetAt(context, b) == before) continue;
        while (b - a > 1) {  // the offset of now at a, another one at b
            long long mid = a + (b - a) / 2;
            if (offsetAt(context, mid) == before)
                a = mid;
            else
                b = mid;
        }
        change->at = b;
        change->before = before;
        change->after = offsetAt(context, b);
        return true;
    }
    return false;
}
