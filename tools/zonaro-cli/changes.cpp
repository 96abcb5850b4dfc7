// zonaro-cli changes: every change of a list's clocks in a range of days, in order of the instant.
#include "clock/civil_date.h"
#include "clock/zone_change.h"
#include "clock/zone_list.h"
#include "common/encoding.h"
#include "tools/zonaro-cli/cli_args.h"
#include "tools/zonaro-cli/list_names.h"
#include "tools/zonaro-cli/plan_commands.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Collects the clock changes of all entries into one growing array, sorts it by instant and prints
// a line for each. Every line shows the instant in UTC and in the viewer's zone, then the entry's
// own clock and offset before and after. The array borrows its entries from the list, which must
// outlive the call.
enum { DAY_SECONDS = 86400 };

struct ChangeLine {
    ZoneChange change;
    const WorldTimeEntry* entry;
    int order;  // the line's place in the list: changes at one instant keep it
};

// Instants are compared, not subtracted, because a long long difference may not fit the int
// result. qsort promises no order for equal elements, so the place in the list decides ties.
static int CompareChanges(const void* a, const void* b) {
    const ChangeLine* x = (const ChangeLine*)a;
    const ChangeLine* y = (const ChangeLine*)b;
    if (x->change.at != y->change.at) return x->change.at < y->change.at ? -1 : 1;
    return x->order - y->order;
}

// "2026-03-08 07:00" of a local second.
static void DateAndClock(long long local, char* out, size_t size) {
    // Floor division keeps the time of day in 0..86399 for negative seconds too: -3600 gives day
    // -1 and 82800, which prints as 23:00.
    long long day = FloorDiv(local, DAY_SECONDS), year;
    int month, dayOfMonth;
    CivilFromDays(day, &year, &month, &dayOfMonth);
    int ofDay = (int)(local - day * DAY_SECONDS);
    snprintf(out, size, "%04lld-%02d-%02d %02d:%02d", year, month, dayOfMonth, ofDay / 3600, ofDay / 60 % 60);
}

static void Clock(long long local, char* out, size_t size) {
    int ofDay = (int)FloorMod(local, DAY_SECONDS);
    snprintf(out, size, "%02d:%02d", ofDay / 3600, ofDay / 60 % 60);
}

// "-5 h", "+5:30 h", "+0 h" (offsets stay within a day).
static void Offset(long seconds, char* out, size_t size) {
    // The sign is kept apart from the size, so -1800 prints as "-0:30 h" and does not lose its
    // minus.
    int a = (int)((seconds < 0 ? -seconds : seconds) % DAY_SECONDS);
    char sign = seconds < 0 ? '-' : '+';
    if (a % 60)
        snprintf(out, size, "%c%d:%02d:%02d h", sign, a / 3600, a / 60 % 60, a % 60);
    else if (a % 3600)
        snprintf(out, size, "%c%d:%02d h", sign, a / 3600, a / 60 % 60);
    else
        snprintf(out, size, "%c%d h", sign, a / 3600);
}

int PrintChanges(const WorldTimeList* list, long long from, int days, const ViewerZone* viewer) {
    // Widened before multiplying: as a 32-bit int the product would overflow from 24,856 days on.
    long long until = from + (long long)days * DAY_SECONDS;
    size_t count = 0, room = 16;
    ChangeLine* lines = (ChangeLine*)malloc(room * sizeof *lines);
    if (!lines) {
        PutText("zonaro-cli: out of memory\n", stderr);
        return 2;
    }
    int order = 0;
    for (const WorldTimeEntry* e = list->head; e; e = e->next, ++order) {
        ZoneChange c;
        // Each search resumes at the change just found, so the loop relies on NextEntryChange
        // returning only changes later than t.
        for (long long t = from; NextEntryChange(e, t, until, &c); t = c.at) {
            if (count == room) {
                // Kept in a second pointer, because a failed realloc leaves the old block
                // allocated and it must still be freed.
                ChangeLine* more = (ChangeLine*)realloc(lines, 2 * room * sizeof *lines);
                if (!more) {
                    free(lines);
                    PutText("zonaro-cli: out of memory\n", stderr);
                    return 2;
                }
                lines = more;
                room *= 2;
            }
            lines[count++] = {c, e, order};
        }
    }
    qsort(lines, count, sizeof *lines, CompareChanges);
    size_t nameWidth = 0;
    for (size_t i = 0; i < count; ++i)
        if (CharacterCount(lines[i].entry->name) > nameWidth) nameWidth = CharacterCount(lines[i].entry->name);
    char at[32];
    DateAndClock(from, at, sizeof at);
    if (count == 0)
        PrintText(stdout, "no changes of clocks from %s UTC for %d day%s\n", at, days, days == 1 ? "" : "s");
    for (size_t i = 0; i < count; ++i) {
        const ZoneChange* c = &lines[i].change;
        char utc[32], seen[32], before[16], after[16], offsetBefore[24], offsetAfter[24];
        DateAndClock(c->at, utc, sizeof utc);
        DateAndClock(c->at + ViewerOffsetAt(viewer, c->at), seen, sizeof seen);
        // Both clocks belong to the same instant: 07:00 UTC with offsets -18000 and -14400 gives
        // 02:00 -> 03:00.
        Clock(c->at + c->before, before, sizeof before);
        Clock(c->at + c->after, after, sizeof after);
        Offset(c->before, offsetBefore, sizeof offsetBefore);
        Offset(c->after, offsetAfter, sizeof offsetAfter);
        PrintText(stdout, "%s UTC  %s  ", utc, seen);
        PutListText(lines[i].entry->name, stdout);
        // Pads by characters; a width on the name itself would count bytes and misalign non-ASCII
        // names.
        PrintText(stdout, "%*s  %s -> %s  %s -> %s\n", (int)(nameWidth - CharacterCount(lines[i].entry->name)), "",
                  before, after, offsetBefore, offsetAfter);
    }
    free(lines);
    return 0;
}
