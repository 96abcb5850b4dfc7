// The computer's zone read from the system, as both the tooltip and zonaro-cli take it.
#include "clock/system_zone.h"

#include <windows.h>

long SystemZoneOffsetAt(long long utcSecond) {
    ULARGE_INTEGER u;
    u.QuadPart = (ULONGLONG)(utcSecond + 11644473600LL) * 10000000ULL;  // 100-nanosecond units from 1601
    FILETIME utcFile = {u.LowPart, u.HighPart}, localFile;
    SYSTEMTIME universal, local;
    if (!FileTimeToSystemTime(&utcFile, &universal) || !SystemTimeToTzSpecificLocalTime(NULL, &universal, &local) ||
        !SystemTimeToFileTime(&local, &localFile))
        return 0;
    ULARGE_INTEGER l;
    l.LowPart = localFile.dwLowDateTime;
    l.HighPart = localFile.dwHighDateTime;
    return (long)(((LONGLONG)l.QuadPart - (LONGLONG)u.QuadPart) / 10000000);
}
