// Builds the all-zones text from the chain, one UTC minute and the viewer's offset.
#include "clock/glance_text.h"

#include "clock/civil_date.h"
#include "clock/tz_zone.h"
#include "clock/zone_time.h"
#include "common/text.h"
#include "config/world_time_list.h"

#include <stdio.h>
#include <string.h>

enum { MINUTES_PER_DAY = 24 * 60, SECONDS_PER_DAY = MINUTES_PER_DAY * 60 };

// Room kept for "\r\n... and N more" while later zones may still have to be summed up.
static const size_t kMoreLineRoom = sizeof "\r\n... and 2147483647 more" - 1;

// A tz zone's date comes from its own offset at the instant, whatever the line says.
static long long TzZoneDay(int zone, long long utcDay, long long utcOfDay) {
    long long utcSecond = (utcDay * MINUTES_PER_DAY + utcOfDay) * 60;
    long offset;
    bool dst;
    TzOffsetAt(zone, utcSecond, &offset, &dst);
    return FloorDiv(utcSecond + offset, SECONDS_PER_DAY);
}

int GlanceDayShift(const WorldTimeEntry* e, const struct tm* utc, long viewerOffsetSeconds) {
    long long utcDay = DaysFromCivil(utc->tm_year + 1900LL, utc->tm_mon + 1, utc->tm_mday);
    long long utcOfDay = utc->tm_hour * 60LL + utc->tm_min;
    long long viewerDay = utcDay + FloorDiv(utcOfDay * 60 + viewerOffsetSeconds, SECONDS_PER_DAY);
    if (e->tzZone >= 0) return (int)(TzZoneDay(e->tzZone, utcDay, utcOfDay) - viewerDay);
    int hour = 0, minute = 0;
    ZoneLocalTime(utc, e->ahead, e->hours, e->minutes, DstRuleForLocation(e->location), &hour, &minute);
    // The clock gives the time of day only. The zone's offset is its standard one (whole days
    // dropped, as the clock drops them) plus what daylight saving adds, far less than half a day;
    // so the shown time tells that addition, and with it the zone's date.
    long long standard = (long long)(e->hours % 24) * 60 + e->minutes % MINUTES_PER_DAY;
    if (!e->ahead) standard = -standard;
    long long added = (hour * 60LL + minute - utcOfDay - standard) % MINUTES_PER_DAY;
    if (added < 0) added += MINUTES_PER_DAY;
    if (added > MINUTES_PER_DAY / 2) added -= MINUTES_PER_DAY;
    long long zoneDay = utcDay + FloorDiv(utcOfDay + standard + added, MINUTES_PER_DAY);
    return (int)(zoneDay - viewerDay);
}

static void FormatDayShift(int shift, char* out, size_t size) {
    if (shift == 0)
        out[0] = '\0';
    else
        snprintf(out, size, "  %+d %s", shift, shift == 1 || shift == -1 ? "day" : "days");
}

static void FormatLine(const WorldTimeList* list, const WorldTimeEntry* e, const struct tm* utc,
                       long viewerOffsetSeconds, bool twelveHour, char* out, size_t size) {
    char time[32];
    FormatZoneTime(utc, e->ahead, e->hours, e->minutes, e->location, twelveHour, time, sizeof time);
    char shift[32];
    FormatDayShift(GlanceDayShift(e, utc, viewerOffsetSeconds), shift, sizeof shift);
    int nameLength = (int)strnlen(e->name, GLANCE_NAME_MAX + 1);
    bool cut = nameLength > GLANCE_NAME_MAX;
    snprintf(out, size, "%s%.*s%s  %s%s", e == list->current ? "> " : "  ",
             cut ? GLANCE_NAME_MAX - 3 : nameLength, e->name, cut ? "..." : "", time, shift);
}

int BuildGlanceText(const WorldTimeList* list, const struct tm* utc, long viewerOffsetSeconds,
                    bool twelveHour, int maxLines, char* out, size_t outSize) {
    if (outSize == 0) return 0;
    out[0] = '\0';
    if (!list->head) {
        CopyText(out, outSize, "[empty]");
        return 0;
    }
    int total = 0;
    for (const WorldTimeEntry* e = list->head; e; e = e->next) ++total;
    if (maxLines < 1) maxLines = 1;
    int room = total <= maxLines ? total : maxLines - 1;
    int shown = 0;
    size_t used = 0;
    char line[GLANCE_NAME_MAX + 96];
    for (const WorldTimeEntry* e = list->head; e && shown < room; e = e->next) {
        FormatLine(list, e, utc, viewerOffsetSeconds, twelveHour, line, sizeof line);
        size_t need = (shown ? 2 : 0) + strlen(line) + (e->next ? kMoreLineRoom : 0) + 1;
        if (used + need > outSize) break;
        if (shown) AppendText(out, outSize, "\r\n");
        AppendText(out, outSize, line);
        used = strlen(out);
        ++shown;
    }
    if (shown < total) {
        char more[40];
        snprintf(more, sizeof more, "%s... and %d more", shown ? "\r\n" : "", total - shown);
        AppendText(out, outSize, more);
    }
    return shown;
}
