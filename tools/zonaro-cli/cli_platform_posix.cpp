// zonaro-cli on POSIX systems: the computer's zone through the C library, which reads TZ or
// the system's zone; terminals take UTF-8 as it is.
#include "tools/zonaro-cli/cli_platform.h"

#include <time.h>

long ComputerZoneOffsetAt(long long utcSecond) {
    time_t t = (time_t)utcSecond;
    struct tm local;
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

void WriteText(FILE* stream, const char* text, size_t length) { fwrite(text, 1, length, stream); }
