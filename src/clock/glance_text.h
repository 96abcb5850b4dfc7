// The all-zones text: every zone's time at once, with its date, its distance from the viewer's
// clock and whether people there are at work, off or asleep, in columns.
#pragma once
#include <stddef.h>
#include <time.h>

struct WorldTimeEntry;
struct WorldTimeList;

enum {
    // Longer names are cut to this many characters (UTF-8 ones in a UTF-8 name, else bytes),
    // the last three of them "...".
    GLANCE_NAME_MAX = 40,
    // The bytes a name may take in the text: up to four a character.
    GLANCE_NAME_BYTES = 4 * GLANCE_NAME_MAX,
    // The columns of a line: name (after the current marker), time, day, difference, class.
    GLANCE_COLUMNS = 5,
    // The bytes of one line at most, its line end included: a text of n lines fits into
    // n * GLANCE_LINE_BYTES + 1 bytes, "... and N more" line and all.
    GLANCE_LINE_BYTES = 256,
    // Working hours when the settings name none (or none that is an hour of the day).
    GLANCE_WORKDAY_START = 9,
    GLANCE_WORKDAY_END = 18,
    // Night, whatever the working hours: from 22:00 to 07:00 local time.
    GLANCE_NIGHT_START = 22,
    GLANCE_NIGHT_END = 7
};

enum GlanceClass { GLANCE_WORK = 0, GLANCE_OFF, GLANCE_NIGHT };

// "work", "off" or "night": the class column's word, the same in glance and in the tooltip.
const char* GlanceClassWord(GlanceClass dayClass);

// Whose clock the text is read against, and when people work.
struct GlanceView {
    long viewerOffsetSeconds;  // the viewer's local time minus UTC at the instant
    int workdayStart;          // working hours from this hour (0..23) ...
    int workdayEnd;            // ... to this one (1..24), Monday to Friday
};

// The view's working hours, each outside its range replaced by its default.
void KeepWorkdayHours(int* start, int* end);

// The zone's local time minus UTC at the UTC minute utc, in seconds, exactly as its clock
// shows it: a tz zone's own offset, or the line's offset (whole days dropped, as the clock
// drops them) with its rule's daylight saving.
long GlanceZoneOffset(const WorldTimeEntry* entry, const struct tm* utc);

// Whole days from the viewer's date to the zone's date at the UTC minute utc: +1 when the
// zone is already on the viewer's tomorrow, -1 when it is still on the viewer's yesterday.
// viewerOffsetSeconds is the viewer's local time minus UTC.
int GlanceDayShift(const WorldTimeEntry* entry, const struct tm* utc, long viewerOffsetSeconds);

// The day column's text, which zonaro-cli's times prints too: "+1 day", "-2 days"; empty on
// the viewer's own date. out holds at least GLANCE_DAY_TEXT_SIZE bytes. Gives the text's length.
enum { GLANCE_DAY_TEXT_SIZE = 16 };
size_t FormatDayShift(int shift, char* out);

// The zone's local hour classed: working hours on Monday to Friday (from start to end; an end
// before the start runs past midnight into the next day), night from 22:00 to 07:00 outside
// them, and otherwise off (mornings, evenings, Saturdays and Sundays).
GlanceClass GlanceDayClass(const WorldTimeEntry* entry, const struct tm* utc, int workdayStart, int workdayEnd);

// How the columns are set apart: padded with blanks so they line up in a fixed-width font, or
// one tab between each two (every column present, empty or not) for a painter that measures.
enum GlanceLayout { GLANCE_ALIGNED = 0, GLANCE_TABS };

// One line per zone in list order, lines joined by "\r\n": "> " before the current zone and
// two blanks before every other, the name, the zone's time (its timeText, as RecomputeTimes
// has just written it for this minute), the day ("+1 day", "-2 days" where the zone's date
// differs from the viewer's), the difference from the viewer's clock ("+9 h", "-4:30 h",
// nothing when the same) and the class word. Aligned, columns are two blanks apart, a column
// empty on every line is left out, differences are right-aligned and no line ends in blanks.
// More zones than maxLines (or than out holds) give as many lines as fit and then
// "... and N more". Without zones the text is "[empty]". Returns the number of zone lines.
int BuildGlanceText(const WorldTimeList* list, const struct tm* utc, const GlanceView* view,
                    GlanceLayout layout, int maxLines, char* out, size_t outSize);
