// The computer's own zone as Windows keeps it: its offset from UTC at any instant.
#pragma once

// The computer's clock minus UTC, in seconds, at the UTC second, by the system's zone and its
// daylight-saving rules for that instant; 0 where the system cannot say.
long SystemZoneOffsetAt(long long utcSecond);
