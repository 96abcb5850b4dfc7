// The next change of a zone's clocks: when, and its offsets before and after.
#pragma once

struct WorldTimeEntry;

enum {
    // A change this close (in seconds) is shown on the zone's line.
    CHANGE_SHOWN_AHEAD = 7 * 86400,
    // How far one look for a zone's next change reaches.
    CHANGE_SEARCHED_AHEAD = 35 * 86400
};

struct ZoneChange {
    long long at;  // UTC second from which the new offset holds
    long before;   // seconds east of UTC up to then ...
    long after;    // ... and from then on
};

// The entry's first change after the UTC second `after` and not after `until`, from its tz
// zone's table or its rule code; false when it has none in that time (nor ever, without either).
bool NextEntryChange(const WorldTimeEntry* entry, long long after, long long until, ZoneChange* change);

// The entry's next change when it comes within CHANGE_SHOWN_AHEAD of now. The entry keeps what
// it found, and looks again only once that change has passed (or the clock went back before
// the look), so that a zone costs one look per change, not one per minute.
bool EntryChangeComing(WorldTimeEntry* entry, long long now, ZoneChange* change);

// The first change after now, and not after until, of an offset read by offsetAt(context, t):
// probed a day apart (no zone changes twice in a day), then found to the second. For a side
// known only by its offsets, such as the computer's zone through the system's rules.
bool FindOffsetChange(long (*offsetAt)(const void* context, long long utcSecond), const void* context, long long now,
                      long long until, ZoneChange* change);
