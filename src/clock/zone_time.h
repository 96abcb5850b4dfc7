// A zone's local time from a UTC instant: offset, daylight-saving rules, formatting.
#pragma once
#include <stddef.h>
#include <time.h>

struct WorldTimeEntry;

enum DstRule { DST_NONE = 0, DST_EU, DST_US, DST_MX, DST_NZ, DST_AU };

// The rule a location code selects ("EU", "US", "CA", "MX", "NZ", "AU"; case ignored).
DstRule DstRuleForLocation(const char* location);

// The zone's local wall-clock time for the UTC instant `utc` (broken down as gmtime gives it):
// UTC shifted by sign * (hours*60 + minutes) minutes modulo 24 hours, plus one hour while the rule's
// daylight saving is in force. Hour and minute come back in 0..23 and 0..59.
void ZoneLocalTime(const struct tm* utc, bool ahead, int hours, int minutes, DstRule rule,
                   int* localHour, int* localMinute);
// The same at a minute since 1970, for a caller that reads many zones at one instant.
void ZoneLocalTimeAtMinute(long long utcMinute, bool ahead, int hours, int minutes, DstRule rule,
                           int* localHour, int* localMinute);

// The first UTC minute after afterMinute, and not after untilMinute, at which the line's clock
// changes by its rule (its daylight saving starts or ends); false when none does in that time.
bool RuleNextChange(bool ahead, int hours, int minutes, DstRule rule, long long afterMinute, long long untilMinute,
                    long long* atMinute);

// The entry's local time minus UTC at the UTC second, in seconds, exactly as its clock shows it:
// a tz zone's own offset, or the line's offset (whole days dropped) with its rule's daylight saving.
long EntryOffsetAt(const WorldTimeEntry* entry, long long utcSecond);

// Formats the zone's time as "%H:%M" or "%I:%M %p" into out (at most outSize bytes). A location
// naming a tz zone gives that zone's time, whatever the sign and offset.
// Returns what strftime returns.
size_t FormatZoneTime(const struct tm* utc, bool ahead, int hours, int minutes,
                      const char* location, bool twelveHour, char* out, size_t outSize);

// The same for one entry of the chain, with the tz zone it names looked up already.
size_t FormatEntryTime(const struct tm* utc, const WorldTimeEntry* entry, bool twelveHour, char* out,
                       size_t outSize);

// The portable half of one clock tick: says whether the texts must be recomputed (minute of
// the hour differs from lastMinute, or forced), and only then breaks the clock down into *utc.
bool ClockNeedsRecompute(struct tm* utc, int lastMinute, bool forced);

// Writes every entry's timeText (from head along next) for the UTC instant utc.
void RecomputeTimes(WorldTimeEntry* head, const struct tm* utc, bool twelveHour);
