// Fuzzes a list line through the tokenizer, the classifier, the list checker, the entry fields,
// the zone clock and the all-zones text.
#include "clock/civil_date.h"
#include "clock/glance_text.h"
#include "clock/zone_change.h"
#include "clock/zone_time.h"
#include "config/list_check.h"
#include "config/world_time_list.h"
#include "minihost/core/tokenize.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static char gLine[TEXT_SIZE];
static char gBuffers[5][TEXT_SIZE];
static char gRemainder[TEXT_SIZE];
static LineCheck gCheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first eight bytes pick the UTC instant; the rest is the line, as the line reader gives it.
    if (size < 8) return 0;
    uint32_t minutes, years;
    memcpy(&minutes, data, 4);
    memcpy(&years, data + 4, 4);
    size_t n = size - 8 < sizeof gLine - 1 ? size - 8 : sizeof gLine - 1;
    memcpy(gLine, data + 8, n);
    gLine[n] = '\0';

    char* tokens[5] = {gBuffers[0], gBuffers[1], gBuffers[2], gBuffers[3], gBuffers[4]};
    int count = TokenizeLine(gLine, tokens, 5, TEXT_SIZE, gRemainder, sizeof gRemainder);
    const char* const view[5] = {tokens[0], tokens[1], tokens[2], tokens[3], tokens[4]};
    for (int i = 0; i < 5; ++i) {
        int hours, mins;
        ParseOffset(view[i], &hours, &mins);
        if (hours != atoi(view[i]) || mins < -59 || mins > 59) abort();
    }
    // The checker accepts exactly what the plugin accepts, and every text it writes is terminated.
    bool accepted = ClassifyListLine(count, view) == LINE_ACCEPTED;
    CheckListLine(gLine, count, view, gRemainder, (long long)(int32_t)years * 60, &gCheck);
    if ((gCheck.outcome == OUTCOME_ACCEPTED) != accepted) abort();
    if (gCheck.warningCount < 0 || gCheck.warningCount > CHECK_WARNINGS_MAX) abort();
    if (strnlen(gCheck.verdict, CHECK_TEXT_SIZE) >= CHECK_TEXT_SIZE) abort();
    for (int i = 0; i < gCheck.warningCount; ++i)
        if (strnlen(gCheck.warnings[i], CHECK_TEXT_SIZE) >= CHECK_TEXT_SIZE) abort();
    if (!accepted) return 0;
    WorldTimeEntry* entry = NewEntryFromTokens(view);
    if (!entry) abort();

    struct tm utc = {};
    utc.tm_year = (int)(years % 400) + 1800 - 1900;
    utc.tm_mon = (int)(minutes % 12);
    utc.tm_mday = (int)(minutes / 12 % 28) + 1;
    utc.tm_hour = (int)(minutes / 336 % 24);
    utc.tm_min = (int)(minutes / 8064 % 60);
    int hour, minute;
    ZoneLocalTime(&utc, entry->ahead, entry->hours, entry->minutes, DstRuleForLocation(entry->location), &hour,
                  &minute);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) abort();
    RecomputeTimes(entry, &utc, (minutes & 1) != 0);
    if (strlen(entry->timeText) == 0) abort();

    // The all-zones text of this one zone, seen from up to 26 hours either side of UTC, into a
    // buffer exactly as large as the bytes say, so that any write past it is caught.
    long viewer = (long)(years / 2 % (2 * 26 * 3600 + 1)) - 26 * 3600;
    int shift = GlanceDayShift(entry, &utc, viewer);
    if (shift < -3 || shift > 3) abort();
    WorldTimeList list = {entry, entry, (years & 1) ? entry : NULL};
    size_t outSize = minutes / 483840 % 128;
    char* out = (char*)malloc(outSize ? outSize : 1);
    if (!out) {
        free(entry);
        return 0;
    }
    // Working hours from the bytes too, in range or not (the text keeps them within the day).
    // A change of clocks after it, a change of the viewer's own within 8 days either way.
    long long now = ((DaysFromCivil(utc.tm_year + 1900LL, utc.tm_mon + 1, utc.tm_mday) * 24 + utc.tm_hour) * 60 +
                     utc.tm_min) * 60;
    ZoneChange change;
    if (NextEntryChange(entry, now, now + CHANGE_SEARCHED_AHEAD, &change) &&
        (change.at <= now || change.at > now + CHANGE_SEARCHED_AHEAD || change.before == change.after))
        abort();
    GlanceView glanceView = {viewer, (int)(years / 11 % 30) - 3, (int)(years / 13 % 30) - 3, (minutes & 4) != 0,
                             (minutes & 8) != 0, now + (long long)(years % (16 * 86400)) - 8 * 86400,
                             viewer + (long)(years % 7201) - 3600};
    int shown = BuildGlanceText(&list, &utc, &glanceView, (minutes & 2) ? GLANCE_TABS : GLANCE_ALIGNED,
                                (int)(years / 7 % 4) - 1, out, outSize);
    bool bad = shown < 0 || shown > 1 || (outSize > 0 && strnlen(out, outSize) >= outSize);
    free(out);
    free(entry);
    if (bad) abort();
    return 0;
}
