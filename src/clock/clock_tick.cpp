// The clock tick: recomputes every zone's time text once per UTC minute, or when forced.
#include "clock/clock.h"

#include "clock/zone_time.h"
#include "state/services.h"
#include "state/plugin_state.h"

bool UpdateClock(struct tm* recomputedAt) {
    if (!gState.list.head) return false;  // an empty list keeps forceRefresh for the first tick with entries
    bool forced = gState.forceRefresh;
    gState.forceRefresh = false;
    struct tm utc;
    if (!ClockNeedsRecompute(&utc, gState.lastMinute, forced)) return false;
    RecomputeTimes(gState.list.head, &utc, gState.settings.twelveHourDisplay);
    if (recomputedAt) *recomputedAt = utc;
    gState.lastMinute = utc.tm_min;
    Repaint();
    return true;
}
