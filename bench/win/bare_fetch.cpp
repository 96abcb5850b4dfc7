// The floor of the 304 check: the simplest program that makes the same conditional request
// the same way, a process of its own asking WinINet once for the URL with the validators
// given, reading the status and ending. Its exit code is the status, 0 when none came.
// Usage: bare_fetch URL IF_NONE_MATCH IF_MODIFIED_SINCE
#include <windows.h>
#include <wininet.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc < 4) return 0;
    char headers[2048];
    snprintf(headers, sizeof headers, "If-None-Match: %s\r\nIf-Modified-Since: %s\r\n", argv[2], argv[3]);
    HINTERNET session = InternetOpenA("Zonaro", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
    if (!session) return 0;
    DWORD status = 0, length = sizeof status;
    HINTERNET url = InternetOpenUrlA(session, argv[1], headers, (DWORD)-1,
                                     INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (url) {
        HttpQueryInfoA(url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, NULL);
        InternetCloseHandle(url);
    }
    InternetCloseHandle(session);
    return (int)status;
}
