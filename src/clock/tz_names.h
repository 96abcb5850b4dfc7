// Names of the embedded tz database (zones and their links, each containing a "/").
#pragma once

enum { MAX_NEAREST = 8 };

// The zone a name of the database names (a zone or a link; ASCII case ignored), or -1.
int TzFindZone(const char* name);

// The tz database zone a list's location names, or -1. Only a location with a "/" is looked
// up (America/Santiago, US/Eastern), so the short codes keep their rules.
int ZoneForLocation(const char* location);

// The names, in the table's order (alphabetical with case folded), and the zone each names.
int TzNameCount();
const char* TzNameAt(int index);
int TzZoneOfName(int index);

// The indexes of the (at most max, at most MAX_NEAREST) names closest to name in edits,
// closest first. Gives how many were written.
int TzNearestNames(const char* name, int* out, int max);
