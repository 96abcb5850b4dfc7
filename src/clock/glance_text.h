// The all-zones text: every zone's time at once, marked where its date differs from the viewer's.
#pragma once
#include <stddef.h>
#include <time.h>

struct WorldTimeEntry;
struct WorldTimeList;

enum {
    // The whole text, terminating zero included: kept small, as tooltip controls keep their
    // text in buffers of about this size.
    GLANCE_TEXT_SIZE = 1024,
    // Longer names are cut to this many bytes, the last three of them "...".
    GLANCE_NAME_MAX = 40
};

// Whole days from the viewer's date to the zone's date at the UTC minute utc: +1 when the
// zone is already on the viewer's tomorrow, -1 when it is still on the viewer's yesterday.
// viewerOffsetSeconds is the viewer's local time minus UTC.
int GlanceDayShift(const WorldTimeEntry* entry, const struct tm* utc, long viewerOffsetSeconds);

// One line per zone in list order, lines joined by "\r\n": "> " before the current zone and
// two blanks before every other, the name, two blanks, the zone's time exactly as the window
// shows it, and, when the zone's date differs from the viewer's, two blanks and "+1 day",
// "-1 day", "+2 days" and so on. More zones than maxLines (or than out holds) give as many
// lines as fit and then "... and N more". Without zones the text is "[empty]".
// Returns the number of zone lines written.
int BuildGlanceText(const WorldTimeList* list, const struct tm* utc, long viewerOffsetSeconds,
                    bool twelveHour, int maxLines, char* out, size_t outSize);
