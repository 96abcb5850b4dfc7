// The online list's age as the tooltip's closing line says it.
#include "window/list_age.h"

#include <stdio.h>

size_t FormatListAge(ListAgeKind kind, const struct tm* when, const struct tm* now, bool twelveHour, char* out,
                     size_t outSize) {
    if (outSize == 0) return 0;
    out[0] = '\0';
    if (kind == LIST_NOT_CHECKED) {
        int n = snprintf(out, outSize, "list not checked yet");
        // snprintf gives the length the whole text needs, so a cut text counts as outSize - 1:
        // with outSize 10, these 20 characters yield 9.
        return n < 0 ? 0 : (size_t)n < outSize ? (size_t)n : outSize - 1;
    }
    // tm_yday alone repeats: 1 January is 0 in every year, so the year must match too.
    bool sameDay = when->tm_year == now->tm_year && when->tm_yday == now->tm_yday;
    char day[16] = "";
    // Ends in a space to part it from the time; on the same day it stays empty and adds nothing
    // below.
    if (!sameDay) strftime(day, sizeof day, "%Y-%m-%d ", when);
    char clock[16] = "";
    strftime(clock, sizeof clock, twelveHour ? "%I:%M %p" : "%H:%M", when);
    int n = snprintf(out, outSize, "%s%s%s", kind == LIST_CHECKED ? "list checked " : "server unreachable since ", day,
                     clock);
    return n < 0 ? 0 : (size_t)n < outSize ? (size_t)n : outSize - 1;
}
