// The clock tick: recomputes every zone's time text once per UTC minute, or when forced.
#include "clock/zone_time.h"
#include "plugin/plugin_state.h"
#include "window/tooltip.h"

void UpdateClock() {
    if (!gState.list.head) return;  // an empty list keeps forceRefresh for the first tick with entries
    bool forced = gState.forceRefresh;
    gState.forceRefresh = false;
    struct tm utc;
    if (!ClockNeedsRecompute(&utc, gState.lastMinute, forced)) return;
    RecomputeTimes(gState.list.head, &utc, gState.settings.twelveHourDisplay);
    UpdateGlanceTip(&utc);
    gState.lastMinute = utc.tm_min;
    Repaint();
}
