// The tooltip's closing line in online mode: how old the online list is, as the server last
// confirmed it, or since when the server has failed.
#pragma once
#include <stddef.h>
#include <time.h>

enum { LIST_AGE_TEXT_SIZE = 64 };

enum ListAgeKind {
    LIST_NOT_CHECKED = 0,   // no download of this copy is known
    LIST_CHECKED,           // the server last confirmed it at the time given
    LIST_UNREACHABLE        // every check since the time given has failed
};

// "list checked 10:42", "server unreachable since 09:15" or "list not checked yet"; the time
// in the clock's own form ("10:42 AM" in 12-hour display), with its date before it
// ("2027-01-01 10:42") when it lies on another day than now. when and now are local times;
// when is not read for LIST_NOT_CHECKED. Gives the text's length.
size_t FormatListAge(ListAgeKind kind, const struct tm* when, const struct tm* now, bool twelveHour, char* out,
                     size_t outSize);
