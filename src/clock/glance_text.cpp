// Builds the all-zones text from the chain, one UTC minute and the viewer's clock.
#include "clock/glance_text.h"

#include "clock/civil_date.h"
#include "clock/tz_zone.h"
#include "clock/zone_change.h"
#include "clock/zone_list.h"
#include "clock/zone_time.h"
#include "common/encoding.h"
#include "common/text.h"

#include <stdio.h>
#include <string.h>

enum { MINUTES_PER_DAY = 24 * 60, SECONDS_PER_DAY = MINUTES_PER_DAY * 60 };

// Room kept for "\r\n... and N more" while later zones may still have to be summed up.
static const size_t kMoreLineRoom = sizeof "\r\n... and 2147483647 more" - 1;
static_assert(kMoreLineRoom <= GLANCE_LINE_BYTES, "the closing line fits into a line's bytes");

static const char* const kClassWords[] = {"work", "off", "night"};

const char* GlanceClassWord(GlanceClass dayClass) {
    return dayClass >= GLANCE_WORK && dayClass <= GLANCE_NIGHT ? kClassWords[dayClass] : "";
}

void KeepWorkdayHours(int* start, int* end) {
    if (*start < 0 || *start > 23) *start = GLANCE_WORKDAY_START;
    if (*end < 1 || *end > 24) *end = GLANCE_WORKDAY_END;
}

static long long UtcSecond(const struct tm* utc) {
    long long day = DaysFromCivil(utc->tm_year + 1900LL, utc->tm_mon + 1, utc->tm_mday);
    return (day * MINUTES_PER_DAY + utc->tm_hour * 60LL + utc->tm_min) * 60;
}

static long ZoneOffsetAt(const WorldTimeEntry* e, const struct tm*, long long utcSecond) {
    return EntryOffsetAt(e, utcSecond);
}

long GlanceZoneOffset(const WorldTimeEntry* e, const struct tm* utc) {
    return ZoneOffsetAt(e, utc, UtcSecond(utc));
}

// What one zone's line says, worked out from its offset once. The time itself is the entry's
// own text; the recompute keeps nothing else, so the offset that the date, the difference and
// the class need is found again here.
struct ZoneReading {
    int dayShift;
    long difference;  // seconds, the zone's clock minus the viewer's
    GlanceClass dayClass;
};

static bool IsWorkday(long long day) {
    int weekday = Weekday(day);
    return weekday >= 1 && weekday <= 5;
}

static GlanceClass ClassAt(long long localSecond, int start, int end) {
    long long day = FloorDiv(localSecond, SECONDS_PER_DAY);
    int hour = (int)((localSecond - day * SECONDS_PER_DAY) / 3600);
    bool work = false;
    if (start < end)
        work = IsWorkday(day) && hour >= start && hour < end;
    else if (start > end)  // a night shift: the hours after midnight belong to the day before
        work = (IsWorkday(day) && hour >= start) || (IsWorkday(day - 1) && hour < end);
    if (work) return GLANCE_WORK;
    return hour >= GLANCE_NIGHT_START || hour < GLANCE_NIGHT_END ? GLANCE_NIGHT : GLANCE_OFF;
}

bool GlanceAtWork(long long localSecond, int workdayStart, int workdayEnd) {
    return ClassAt(localSecond, workdayStart, workdayEnd) == GLANCE_WORK;
}

static ZoneReading ReadZone(const WorldTimeEntry* e, const struct tm* utc, long long utcSecond,
                            long viewerOffset, int workdayStart, int workdayEnd) {
    long offset = ZoneOffsetAt(e, utc, utcSecond);
    ZoneReading r;
    r.dayShift = (int)(FloorDiv(utcSecond + offset, SECONDS_PER_DAY) -
                       FloorDiv(utcSecond + viewerOffset, SECONDS_PER_DAY));
    r.difference = offset - viewerOffset;
    r.dayClass = ClassAt(utcSecond + offset, workdayStart, workdayEnd);
    return r;
}

int GlanceDayShift(const WorldTimeEntry* e, const struct tm* utc, long viewerOffsetSeconds) {
    return ReadZone(e, utc, UtcSecond(utc), viewerOffsetSeconds, GLANCE_WORKDAY_START, GLANCE_WORKDAY_END).dayShift;
}

GlanceClass GlanceDayClass(const WorldTimeEntry* e, const struct tm* utc, int workdayStart, int workdayEnd) {
    return ReadZone(e, utc, UtcSecond(utc), 0, workdayStart, workdayEnd).dayClass;
}

enum { COLUMN_NAME = 0, COLUMN_TIME, COLUMN_DAY, COLUMN_DIFFERENCE, COLUMN_CLASS, COLUMN_CHANGE };

// One line's column texts: their bytes, and the characters they show (more bytes than
// characters only in a UTF-8 name), which the aligned columns are padded to.
struct LineTexts {
    char name[GLANCE_NAME_BYTES + 1];
    char day[GLANCE_DAY_TEXT_SIZE];
    char difference[32];
    char change[GLANCE_CHANGE_TEXT_SIZE];
    const char* column[GLANCE_COLUMNS];
    size_t length[GLANCE_COLUMNS];
    size_t width[GLANCE_COLUMNS];
};

// Small numbers written by hand: a line's few numbers through snprintf would cost more than
// the whole time text the clock formats (the bench compares the two).
static char* PutNumber(char* p, long value, bool twoDigits) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < (int)sizeof digits);
    if (twoDigits && n < 2) digits[n++] = '0';
    while (n > 0) *p++ = digits[--n];
    return p;
}

// "4 h", "4:30 h", "0:44:30 h" for a number of seconds above zero.
static char* PutHours(char* p, long seconds) {
    long minutes = seconds / 60 % 60, rest = seconds % 60;
    p = PutNumber(p, seconds / 3600, false);
    if (minutes || rest) {
        *p++ = ':';
        p = PutNumber(p, minutes, true);
    }
    if (rest) {
        *p++ = ':';
        p = PutNumber(p, rest, true);
    }
    *p++ = ' ';
    *p++ = 'h';
    return p;
}

// "+9 h", "-4:30 h", "-0:44:30 h"; empty when the same. out holds at least 32 bytes.
static size_t FormatDifference(long seconds, char* out) {
    char* p = out;
    if (seconds != 0) {
        *p++ = seconds < 0 ? '-' : '+';
        p = PutHours(p, seconds < 0 ? -seconds : seconds);
    }
    *p = '\0';
    return (size_t)(p - out);
}

static char* Put(char* p, const char* text, size_t length) {
    memcpy(p, text, length);
    return p + length;
}

size_t FormatDayShift(int shift, char* out) {
    if (shift == 0) {
        out[0] = '\0';
        return 0;
    }
    char* p = out;
    *p++ = shift < 0 ? '-' : '+';
    p = PutNumber(p, shift < 0 ? -(long)shift : shift, false);
    bool one = shift == 1 || shift == -1;
    memcpy(p, one ? " day" : " days", one ? 5 : 6);
    return (size_t)(p - out) + (one ? 4 : 5);
}

long ViewerOffsetAt(const GlanceView* view, long long utcSecond) {
    return view->viewerChanges && utcSecond >= view->viewerChangeAt ? view->viewerOffsetAfter
                                                                     : view->viewerOffsetSeconds;
}

static const char kWeekdays[] = "SunMonTueWedThuFriSat";
static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// "02:00" or, in the 12-hour form, "02:00 AM", as the clock's times read.
static char* PutClock(char* p, long long localSecond, bool twelveHour) {
    long ofDay = (long)FloorMod(localSecond, SECONDS_PER_DAY);
    long hour = ofDay / 3600, minute = ofDay / 60 % 60;
    p = PutNumber(p, twelveHour ? (hour + 11) % 12 + 1 : hour, true);
    *p++ = ':';
    p = PutNumber(p, minute, true);
    if (twelveHour) p = Put(p, hour < 12 ? " AM" : " PM", 3);
    return p;
}

static char* PutWeekday(char* p, long long localSecond) {
    return Put(p, kWeekdays + 3 * Weekday(FloorDiv(localSecond, SECONDS_PER_DAY)), 3);
}

size_t FormatZoneChange(const ZoneChange* change, const GlanceView* view, char* out) {
    long long before = change->at + change->before;  // the zone's clock as it reaches the change
    char* p = Put(out, "changes ", 8);
    p = PutWeekday(p, before);
    *p++ = ' ';
    p = PutClock(p, before, view->twelveHour);
    p = Put(p, " -> ", 4);
    long difference = change->after - ViewerOffsetAt(view, change->at);
    p = difference ? p + FormatDifference(difference, p) : Put(p, "same", 4);
    *p = '\0';
    return (size_t)(p - out);
}

size_t FormatViewerChange(const GlanceView* view, long long now, char* out) {
    out[0] = '\0';
    if (!view->viewerChanges || view->viewerChangeAt <= now || view->viewerChangeAt > now + CHANGE_SHOWN_AHEAD)
        return 0;
    long long at = view->viewerChangeAt;
    long long year;
    int month, day;
    CivilFromDays(FloorDiv(at, SECONDS_PER_DAY), &year, &month, &day);
    char* p = Put(out, "your clocks change ", 19);
    p = PutWeekday(p, at);
    *p++ = ' ';
    p = PutNumber(p, day, false);
    *p++ = ' ';
    p = Put(p, kMonths + 3 * (month - 1), 3);
    *p++ = ' ';
    p = PutClock(p, at, view->twelveHour);
    p = Put(p, " UTC: every difference moves by ", 32);
    // The size alone: which way a difference moves depends on the side it is read from.
    long moved = view->viewerOffsetAfter - view->viewerOffsetSeconds;
    p = PutHours(p, moved < 0 ? -moved : moved);
    *p = '\0';
    return (size_t)(p - out);
}

static void ReadLine(WorldTimeEntry* e, const struct tm* utc, long long utcSecond, const GlanceView* view,
                     LineTexts* t) {
    ZoneReading r = ReadZone(e, utc, utcSecond, view->viewerOffsetSeconds, view->workdayStart, view->workdayEnd);
    // A UTF-8 name counts its characters and is cut between two of them.
    size_t nameWidth = CharacterCount(e->name), nameLength;
    if (nameWidth > GLANCE_NAME_MAX) {
        size_t kept = CharacterPrefixBytes(e->name, GLANCE_NAME_MAX - 3);
        memcpy(t->name, e->name, kept);
        memcpy(t->name + kept, "...", 4);
        nameLength = kept + 3;
        nameWidth = GLANCE_NAME_MAX;
    } else {
        nameLength = strlen(e->name);
        memcpy(t->name, e->name, nameLength + 1);
    }
    t->length[COLUMN_DAY] = FormatDayShift(r.dayShift, t->day);
    t->length[COLUMN_DIFFERENCE] = FormatDifference(r.difference, t->difference);
    t->column[COLUMN_NAME] = t->name;
    t->column[COLUMN_TIME] = e->timeText;
    t->column[COLUMN_DAY] = t->day;
    t->column[COLUMN_DIFFERENCE] = t->difference;
    t->column[COLUMN_CLASS] = GlanceClassWord(r.dayClass);
    t->length[COLUMN_NAME] = nameLength;
    t->length[COLUMN_TIME] = strnlen(e->timeText, TIME_TEXT_SIZE);
    t->length[COLUMN_CLASS] = strlen(t->column[COLUMN_CLASS]);
    ZoneChange change;
    t->length[COLUMN_CHANGE] = EntryChangeComing(e, utcSecond, &change) ? FormatZoneChange(&change, view, t->change) : 0;
    if (!t->length[COLUMN_CHANGE]) t->change[0] = '\0';
    t->column[COLUMN_CHANGE] = t->change;
    for (int c = COLUMN_TIME; c < GLANCE_COLUMNS; ++c) t->width[c] = t->length[c];
    t->width[COLUMN_NAME] = nameWidth;
}

// The marker, every column at its widest with its separator, and the line end.
static_assert(2 + GLANCE_NAME_BYTES + 2 + (TIME_TEXT_SIZE - 1) + 2 + (GLANCE_DAY_TEXT_SIZE - 1) + 2 + 31 + 2 +
                      sizeof "night" - 1 + 2 + (GLANCE_CHANGE_TEXT_SIZE - 1) + 2 <=
                  GLANCE_LINE_BYTES,
              "a line fits into GLANCE_LINE_BYTES");

// The line's length as LineInto writes it at most (aligned lines may come out shorter).
static size_t LineLength(const LineTexts* t, GlanceLayout layout, const size_t* widths) {
    size_t length = 2;
    int shown = 0;
    for (int c = 0; c < GLANCE_COLUMNS; ++c) {
        if (layout == GLANCE_TABS) {
            if (c != COLUMN_CHANGE || t->length[c]) length += t->length[c] + (c ? 1 : 0);
        } else if (widths[c]) {
            length += widths[c] + (t->length[c] - t->width[c]) + (shown++ ? 2 : 0);
        }
    }
    return length;
}

static char* Pad(char* p, size_t count) {
    memset(p, ' ', count);
    return p + count;
}

// Writes the line and its zero at p, which has room for LineLength + 1 bytes; returns its length.
static size_t LineInto(char* p, const LineTexts* t, bool current, GlanceLayout layout, const size_t* widths) {
    char* start = p;
    p = Put(p, current ? "> " : "  ", 2);
    char* end = p;
    int shown = 0;
    for (int c = 0; c < GLANCE_COLUMNS; ++c) {
        if (layout == GLANCE_TABS) {
            if (c == COLUMN_CHANGE && !t->length[c]) continue;
            if (c) *p++ = '\t';
            p = Put(p, t->column[c], t->length[c]);
            end = p;
            continue;
        }
        if (!widths[c]) continue;
        if (shown++) p = Pad(p, 2);
        size_t room = widths[c] - t->width[c];
        if (c == COLUMN_DIFFERENCE) p = Pad(p, room);
        p = Put(p, t->column[c], t->length[c]);
        if (t->length[c]) end = p;
        if (c != COLUMN_DIFFERENCE) p = Pad(p, room);
    }
    *end = '\0';  // no blanks at the end of a line
    return (size_t)(end - start);
}

int BuildGlanceText(WorldTimeList* list, const struct tm* utc, const GlanceView* view, GlanceLayout layout,
                    int maxLines, char* out, size_t outSize) {
    if (outSize == 0) return 0;
    out[0] = '\0';
    if (!list->head) {
        CopyText(out, outSize, "[empty]");
        return 0;
    }
    GlanceView kept = *view;
    KeepWorkdayHours(&kept.workdayStart, &kept.workdayEnd);
    long long utcSecond = UtcSecond(utc);
    int total = 0;
    for (const WorldTimeEntry* e = list->head; e; e = e->next) ++total;
    char closing[GLANCE_VIEWER_TEXT_SIZE];
    size_t closingLength = FormatViewerChange(&kept, utcSecond, closing);
    if (closingLength) --maxLines;  // the closing line takes one of the lines
    if (maxLines < 1) maxLines = 1;
    int room = total <= maxLines ? total : maxLines - 1;

    LineTexts t;
    // Aligned columns are as wide as their widest text among the lines that may be shown.
    size_t widths[GLANCE_COLUMNS] = {0, 0, 0, 0, 0};
    if (layout == GLANCE_ALIGNED) {
        int measured = 0;
        for (WorldTimeEntry* e = list->head; e && measured < room; e = e->next, ++measured) {
            ReadLine(e, utc, utcSecond, &kept, &t);
            for (int c = 0; c < GLANCE_COLUMNS; ++c)
                if (t.width[c] > widths[c]) widths[c] = t.width[c];
        }
    }

    int shown = 0;
    size_t used = 0;
    size_t closingRoom = closingLength ? 2 + closingLength : 0;
    for (WorldTimeEntry* e = list->head; e && shown < room; e = e->next) {
        ReadLine(e, utc, utcSecond, &kept, &t);
        size_t length = LineLength(&t, layout, widths);
        size_t need = (shown ? 2 : 0) + length + (e->next ? kMoreLineRoom : 0) + closingRoom + 1;
        if (used + need > outSize) break;
        if (shown) {
            memcpy(out + used, "\r\n", 2);
            used += 2;
        }
        used += LineInto(out + used, &t, e == list->current, layout, widths);
        ++shown;
    }
    if (shown < total) {
        char more[40];
        snprintf(more, sizeof more, "%s... and %d more", shown ? "\r\n" : "", total - shown);
        AppendText(out, outSize, more);
    }
    size_t end = strlen(out);
    if (closingLength && end + closingRoom < outSize) {  // room was kept, but a text may be too small for any line
        memcpy(out + end, "\r\n", 2);
        memcpy(out + end + 2, closing, closingLength + 1);
    }
    return shown;
}
