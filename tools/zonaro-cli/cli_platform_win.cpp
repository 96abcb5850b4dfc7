// zonaro-cli on Windows: the computer's zone from the system, as the tooltip reads it, and a
// console set to UTF-8 for the run.
#include "tools/zonaro-cli/cli_platform.h"

#include <windows.h>

#include <stdlib.h>

long ComputerZoneOffsetAt(long long utcSecond) {
    // The instant as a FILETIME (100-nanosecond units since 1601), then the system's local time.
    ULARGE_INTEGER u;
    u.QuadPart = (ULONGLONG)(utcSecond + 11644473600LL) * 10000000ULL;
    FILETIME utcFile = {u.LowPart, u.HighPart};
    SYSTEMTIME universal, local;
    FILETIME localFile;
    if (!FileTimeToSystemTime(&utcFile, &universal) || !SystemTimeToTzSpecificLocalTime(NULL, &universal, &local) ||
        !SystemTimeToFileTime(&local, &localFile))
        return 0;
    ULARGE_INTEGER l;
    l.LowPart = localFile.dwLowDateTime;
    l.HighPart = localFile.dwHighDateTime;
    return (long)(((LONGLONG)l.QuadPart - (LONGLONG)u.QuadPart) / 10000000);
}

static UINT gConsoleCodePage;

static void RestoreConsoleCodePage() { SetConsoleOutputCP(gConsoleCodePage); }

// Ctrl+C ends the run without atexit's handlers: the code page is put back first.
static BOOL WINAPI RestoreOnBreak(DWORD) {
    RestoreConsoleCodePage();
    return FALSE;
}

void PrepareConsoleOutput() {
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;  // a file or a pipe
    gConsoleCodePage = GetConsoleOutputCP();
    if (gConsoleCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
    atexit(RestoreConsoleCodePage);
    SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
}
