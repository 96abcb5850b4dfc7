// The tooltip's closing line in online mode: when the server last confirmed the list, or
// since when it fails, in the user's own time.
#include "window/age_line.h"

#include <string.h>
#include <time.h>
#include <windows.h>

#include "state/plugin_state.h"
#include "window/list_age.h"

// The user's own clock at UTC seconds, from the computer's zone and its rules for that instant.
static bool LocalTime(long long utcSeconds, struct tm* local) {
    ULARGE_INTEGER t;
    t.QuadPart = (unsigned long long)(utcSeconds + 11644473600ll) * 10000000ull;
    FILETIME universal = {t.LowPart, t.HighPart};
    SYSTEMTIME u, l;
    if (!FileTimeToSystemTime(&universal, &u) || !SystemTimeToTzSpecificLocalTime(NULL, &u, &l)) return false;
    memset(local, 0, sizeof *local);
    local->tm_year = l.wYear - 1900;
    local->tm_mon = l.wMonth - 1;
    local->tm_mday = l.wDay;
    local->tm_hour = l.wHour;
    local->tm_min = l.wMinute;
    local->tm_sec = l.wSecond;
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = (l.wYear % 4 == 0 && l.wYear % 100 != 0) || l.wYear % 400 == 0;
    local->tm_yday = before[l.wMonth - 1] + l.wDay - 1 + (leap && l.wMonth > 2 ? 1 : 0);
    return true;
}

bool ListAgeLine(char* out, size_t size) {
    if (size) out[0] = '\0';
    if (!gState.settings.online && !gState.onlineFellBack) return false;
    ListAgeKind kind = gState.listFailingSince ? LIST_UNREACHABLE : gState.listCheckedAt ? LIST_CHECKED : LIST_NOT_CHECKED;
    struct tm when, now;
    memset(&when, 0, sizeof when);
    long long at = kind == LIST_UNREACHABLE ? gState.listFailingSince : gState.listCheckedAt;
    if (!LocalTime((long long)time(NULL), &now) || (kind != LIST_NOT_CHECKED && !LocalTime(at, &when))) return false;
    FormatListAge(kind, &when, &now, gState.settings.twelveHourDisplay, out, size);
    return true;
}
