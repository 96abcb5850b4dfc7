// Zones of the embedded tz database: their offset at an instant. Zones come from TzFindZone.
#pragma once

// The version of the tz database compiled in, such as "2025b".
const char* TzDataVersion();

// Offset (seconds east of UTC, daylight saving included) and daylight-saving flag of the zone
// at UTC second utc. The table starts in 1970: earlier instants get its first offset (or rule).
void TzOffsetAt(int zone, long long utc, long* offset, bool* dst);

// The zone's standard offset at utc: its offset then, less daylight saving.
long TzStandardOffsetAt(int zone, long long utc);
