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
    // The columns of a line: name (after the current marker), time, day, difference, class,
    // and the change of clocks coming.
    GLANCE_COLUMNS = 6,
    // The bytes of one line at most, its line end included: a text of n lines fits into
    // n * GLANCE_LINE_BYTES + 1 bytes, "... and N more" line and all.
    GLANCE_LINE_BYTES = 320,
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
    bool twelveHour;           // the times of the changes coming in the 12-hour form
    bool viewerChanges;        // the viewer's clock changes at viewerChangeAt (UTC second) ...
    long long viewerChangeAt;
    long viewerOffsetAfter;    // ... to this offset
};

// The viewer's offset at the UTC second: after its change or before it.
long ViewerOffsetAt(const GlanceView* view, long long utcSecond);

// The change column's text for a change of the zone's clocks, "changes Sun 02:00 -> -4 h": the
// weekday and the zone's own time just before the change, and its difference from the viewer
// once it is made ("-> same" without one). out holds at least GLANCE_CHANGE_TEXT_SIZE bytes.
// Gives the text's length.
enum { GLANCE_CHANGE_TEXT_SIZE = 48 };
struct ZoneChange;
size_t FormatZoneChange(const ZoneChange* change, const GlanceView* view, char* out);

// The closing line for the viewer's own change, "your clocks change Sun 29 Mar 01:00 UTC: every
// difference moves by 1 h"; empty unless the view's change comes within CHANGE_SHOWN_AHEAD of
// the UTC second now. out holds at least GLANCE_VIEWER_TEXT_SIZE bytes. Gives the text's length.
enum { GLANCE_VIEWER_TEXT_SIZE = 96 };
size_t FormatViewerChange(const GlanceView* view, long long now, char* out);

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

// Whether the local second (the zone's own clock, as seconds since 1970) falls in working
// hours, by the same rule as the class column's "work".
bool GlanceAtWork(long long localSecond, int workdayStart, int workdayEnd);

// How the columns are set apart: padded with blanks so they line up in a fixed-width font, or
// one tab between each two (every column present, empty or not) for a painter that measures.
enum GlanceLayout { GLANCE_ALIGNED = 0, GLANCE_TABS };

// One line per zone in list order, lines joined by "\r\n": "> " before the current zone and
// two blanks before every other, the name, the zone's time (its timeText, as RecomputeTimes
// has just written it for this minute), the day ("+1 day", "-2 days" where the zone's date
// differs from the viewer's), the difference from the viewer's clock ("+9 h", "-4:30 h",
// nothing when the same), the class word and, when the zone's clocks change within
// CHANGE_SHOWN_AHEAD, that change (FormatZoneChange; looked for only on the lines written, and
// kept on the entry). Aligned, columns are two blanks apart, a column empty on every line is
// left out, differences are right-aligned and no line ends in blanks; with tabs, the change
// column and its tab are there only on a line with a change. More zones than maxLines (or than
// out holds) give as many lines as fit and then "... and N more"; the viewer's own change
// closes the text on a line of its own, within maxLines. Without zones the text is "[empty]".
// Returns the number of zone lines.
int BuildGlanceText(WorldTimeList* list, const struct tm* utc, const GlanceView* view,
                    GlanceLayout layout, int maxLines, char* out, size_t outSize);
