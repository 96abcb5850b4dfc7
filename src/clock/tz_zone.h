// Zones of the embedded tz database: their offset at an instant. Zones come from TzFindZone.
#pragma once

// The version of the tz database compiled in, such as "2025b".
const char* TzDataVersion();

// Offset (seconds east of UTC, daylight saving included) and daylight-saving flag of the zone
// at UTC second utc. The table starts in 1970: earlier instants get its first offset (or rule).
void TzOffsetAt(int zone, long long utc, long* offset, bool* dst);

// The zone's standard offset at utc: its offset then, less daylight saving.
long TzStandardOffsetAt(int zone, long long utc);

// The first UTC second after `after`, and not after `until`, at which the zone's offset
// changes: a new name or a change of daylight saving that keeps the offset moves no clock.
// False when there is none in that time.
bool TzNextChange(int zone, long long after, long long until, long long* at);
