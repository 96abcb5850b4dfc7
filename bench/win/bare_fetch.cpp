// The floor of the download and of the 304 check: the simplest program that makes the same
// request the same way, a process of its own asking WinINet once for the URL and ending. Its
// exit code is the status, 0 when none came or the body could not be stored.
// Usage: bare_fetch URL FILE                             the whole body, written into a temporary
//                                                        file beside FILE, then moved over FILE
//        bare_fetch URL IF_NONE_MATCH IF_MODIFIED_SINCE  the conditional request, status only
#include <windows.h>
#include <wininet.h>
#include <stdio.h>

// The body into FILE as the plugin stores a download: a temporary file moved over the old copy.
static bool Store(HINTERNET url, const char* path) {
    char temporary[MAX_PATH];
    if (snprintf(temporary, sizeof temporary, "%s.~dl", path) >= (int)sizeof temporary) return false;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    static char buffer[65536];
    bool ok = true;
    for (;;) {
        DWORD read = 0, written = 0;
        if (!InternetReadFile(url, buffer, sizeof buffer, &read)) ok = false;
        if (!ok || read == 0) break;
        if (!WriteFile(file, buffer, read, &written, NULL) || written != read) ok = false;
    }
    CloseHandle(file);
    if (ok) ok = MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING) != 0;
    if (!ok) DeleteFileA(temporary);
    return ok;
}

int main(int argc, char** argv) {
    if (argc < 3) return 0;
    bool conditional = argc >= 4;
    char headers[2048] = "";
    if (conditional)
        snprintf(headers, sizeof headers, "If-None-Match: %s\r\nIf-Modified-Since: %s\r\n", argv[2], argv[3]);
    HINTERNET session = InternetOpenA("Zonaro", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
    if (!session) return 0;
    DWORD status = 0, length = sizeof status;
    HINTERNET url = InternetOpenUrlA(session, argv[1], conditional ? headers : NULL, conditional ? (DWORD)-1 : 0,
                                     INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (url) {
        HttpQueryInfoA(url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, NULL);
        if (!conditional && status == 200 && !Store(url, argv[2])) status = 0;
        InternetCloseHandle(url);
    }
    InternetCloseHandle(session);
    return (int)status;
}
