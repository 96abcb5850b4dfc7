// zonaro-cli meet: the spans of each day, in the viewer's time, in which every zone of a list is at work.
#include "clock/civil_date.h"
#include "clock/glance_text.h"
#include "clock/zone_list.h"
#include "clock/zone_time.h"
#include "tools/zonaro-cli/cli_args.h"
#include "tools/zonaro-cli/list_names.h"
#include "tools/zonaro-cli/plan_commands.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { DAY_SECONDS = 86400, MINUTE = 60, MEET_DAY_MINUTES = 26 * 60 };  // a day of 25 hours, with room

static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The UTC second at which the viewer's clock reads the start of the day (days since 1970).
static long long DayStart(const ViewerZone* viewer, long long day) {
    long long local = day * DAY_SECONDS;
    long long guess = local - ViewerOffsetAt(viewer, local);
    return local - ViewerOffsetAt(viewer, guess);
}

// The viewer's "HH:MM" of utc, "24:00" at the end of the day.
static void ViewerClock(const ViewerZone* viewer, long long utc, long long dayEnd, char* out, size_t size) {
    if (utc >= dayEnd) {
        snprintf(out, size, "24:00");
        return;
    }
    int ofDay = (int)FloorMod(utc + ViewerOffsetAt(viewer, utc), DAY_SECONDS);
    snprintf(out, size, "%02d:%02d", ofDay / 3600, ofDay / 60 % 60);
}

// One day: which zones are at work in each of its minutes, one byte a zone.
struct MeetDay {
    int minutes;
    int zones;
    unsigned char* atWork;  // minutes * zones
    int* count;             // at work, each minute
    long long start, end;
};

static const unsigned char* Row(const MeetDay* d, int minute) { return d->atWork + (size_t)minute * d->zones; }

// The spans (runs of minutes with the same zones at work) whose count is best, those with
// the same zones on one line: "Tue 2026-03-10  13:00-18:00  all 2 at work".
static void PrintSpans(const MeetDay* d, const WorldTimeList* list, const ViewerZone* viewer, const char* dayText,
                       int best) {
    bool* printed = (bool*)calloc((size_t)d->minutes + 1, sizeof *printed);
    if (!printed) return;
    for (int m = 0; m < d->minutes; ++m) {
        if (printed[m] || d->count[m] != best || (m > 0 && d->count[m - 1] == best &&
                                                  memcmp(Row(d, m), Row(d, m - 1), (size_t)d->zones) == 0))
            continue;
        // m starts a best span: this line gathers every span with its zones at work.
        PrintText(stdout, "%s  ", dayText);
        bool first = true;
        for (int s = m; s < d->minutes; ++s) {
            if (d->count[s] != best || memcmp(Row(d, s), Row(d, m), (size_t)d->zones) != 0) continue;
            if (s > m && d->count[s - 1] == best && memcmp(Row(d, s - 1), Row(d, m), (size_t)d->zones) == 0) continue;
            int e = s;
            while (e < d->minutes && d->count[e] == best && memcmp(Row(d, e), Row(d, m), (size_t)d->zones) == 0)
                printed[e++] = true;
            char from[16], to[16];
            ViewerClock(viewer, d->start + (long long)s * MINUTE, d->end, from, sizeof from);
            ViewerClock(viewer, d->start + (long long)e * MINUTE, d->end, to, sizeof to);
            PrintText(stdout, "%s%s-%s", first ? "" : ", ", from, to);
            first = false;
        }
        if (best == d->zones) {
            PrintText(stdout, "  all %d at work\n", d->zones);
            continue;
        }
        PrintText(stdout, "  %d of %d at work, not: ", best, d->zones);
        int z = 0, named = 0;
        for (const WorldTimeEntry* e = list->head; e; e = e->next, ++z) {
            if (Row(d, m)[z]) continue;
            if (named++) PrintText(stdout, ", ");
            PutListText(e->name, stdout);
        }
        PutText("\n", stdout);
    }
    free(printed);
}

int PrintMeet(const WorldTimeList* list, long long firstDay, int days, const ViewerZone* viewer, int workdayStart,
              int workdayEnd) {
    int zones = 0;
    for (const WorldTimeEntry* e = list->head; e; e = e->next) ++zones;
    MeetDay d;
    d.zones = zones;
    d.atWork = (unsigned char*)malloc((size_t)MEET_DAY_MINUTES * zones);
    d.count = (int*)malloc(MEET_DAY_MINUTES * sizeof *d.count);
    if (!d.atWork || !d.count) {
        free(d.atWork);
        free(d.count);
        PutText("zonaro-cli: out of memory\n", stderr);
        return 2;
    }
    for (long long day = firstDay; day < firstDay + days; ++day) {
        // The day's own offsets: a change of clocks makes it shorter or longer.
        d.start = DayStart(viewer, day);
        d.end = DayStart(viewer, day + 1);
        d.minutes = (int)((d.end - d.start) / MINUTE);
        if (d.minutes > MEET_DAY_MINUTES) d.minutes = MEET_DAY_MINUTES;
        int best = 0;
        for (int m = 0; m < d.minutes; ++m) {
            long long utc = d.start + (long long)m * MINUTE;
            unsigned char* row = d.atWork + (size_t)m * zones;
            int z = 0;
            d.count[m] = 0;
            for (const WorldTimeEntry* e = list->head; e; e = e->next, ++z) {
                row[z] = GlanceAtWork(utc + EntryOffsetAt(e, utc), workdayStart, workdayEnd);
                d.count[m] += row[z];
            }
            if (d.count[m] > best) best = d.count[m];
        }
        long long year;
        int month, dayOfMonth;
        CivilFromDays(day, &year, &month, &dayOfMonth);
        char dayText[32];
        snprintf(dayText, sizeof dayText, "%s %04lld-%02d-%02d", kWeekdays[Weekday(day)], year, month, dayOfMonth);
        if (best == 0)
            PrintText(stdout, "%s  nobody at work\n", dayText);
        else
            PrintSpans(&d, list, viewer, dayText, best);
    }
    free(d.atWork);
    free(d.count);
    return 0;
}
