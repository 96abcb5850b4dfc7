// The clock tick over the state's chain of zones.
#pragma once
#include <stddef.h>
#include <time.h>

// Recomputes every zone's time text once per UTC minute, or when forceRefresh asks, and asks
// for a repaint. Gives whether it recomputed, and then the instant in *recomputedAt.
bool UpdateClock(struct tm* recomputedAt = NULL);
