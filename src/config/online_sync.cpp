// Download of the shared online list: one bounded HTTP GET through WinINet, stored over the
// old copy only when a whole 2xx body has arrived.
#include "plugin/plugin_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wininet.h>

#include "config/config_files.h"
#include "config/online_sync.h"

DownloadLimits gDownloadLimits = {10000, 15000, 60000, 16ul * 1024 * 1024};

enum { READ_SIZE = 16384, WINSOCK_TIMED_OUT = 10060 };

struct Download {
    HINTERNET session;
    HINTERNET connection;
    HINTERNET url;              // the request
    HANDLE file;                // the temporary file while it is written
    char target[PATH_SIZE];     // "online.ini"
    char temp[PATH_SIZE];       // beside it, moved over it once complete
    bool stored;
};

// The one way out of a download: the file, the request, the connection and the session are
// closed in reverse order of opening and an unfinished temporary file removed, before any
// box is shown.
static bool FinishDownload(Download* d, const char* failure) {
    if (d->file != INVALID_HANDLE_VALUE) CloseHandle(d->file);
    if (d->temp[0] && !d->stored) DeleteFileA(d->temp);
    if (d->url) InternetCloseHandle(d->url);
    if (d->connection) InternetCloseHandle(d->connection);
    if (d->session) InternetCloseHandle(d->session);
    if (failure) {
        static char text[TEXT_SIZE];
        snprintf(text, sizeof text, "Synchronization failed! [%s]   ", failure);
        ShowOwnedErrorBox(gState.hostWindow, text);
        return false;
    }
    SendStatusText("Zonaro -> Synchronization complete!");
    return true;
}

// Set on the request before it is sent: Wine's WinINet takes a request's time-outs when it
// sends it and ignores those of the session (and any set on a handle InternetOpenUrlA has
// already sent). The receive time-out bounds the wait for the headers and for each read.
static void SetTimeouts(HINTERNET handle) {
    DWORD connect = gDownloadLimits.connectMs, read = gDownloadLimits.readMs;
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &read, sizeof read);
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &read, sizeof read);
}

// The URL's parts; false for anything but an http or https URL.
struct UrlParts {
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1];
    char user[256];
    char password[256];
    char path[TEXT_SIZE];
    char extra[TEXT_SIZE];
    INTERNET_PORT port;
    bool secure;
};

static bool CrackUrl(const char* url, UrlParts* p) {
    URL_COMPONENTSA parts;
    memset(&parts, 0, sizeof parts);
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = p->host;
    parts.dwHostNameLength = sizeof p->host;
    parts.lpszUserName = p->user;
    parts.dwUserNameLength = sizeof p->user;
    parts.lpszPassword = p->password;
    parts.dwPasswordLength = sizeof p->password;
    parts.lpszUrlPath = p->path;
    parts.dwUrlPathLength = sizeof p->path;
    parts.lpszExtraInfo = p->extra;
    parts.dwExtraInfoLength = sizeof p->extra;
    if (!InternetCrackUrlA(url, 0, 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    p->port = parts.nPort;
    p->secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    if (!p->path[0] && !CopyText(p->path, sizeof p->path, "/")) return false;
    return AppendText(p->path, sizeof p->path, p->extra);
}

// An answer that did not come in time is a time-out; Wine reports one on the headers as an
// aborted connection, so the time taken tells it.
static const char* OpenFailure(DWORD error, DWORD elapsed) {
    if (error == ERROR_INTERNET_TIMEOUT) return "ConnectTimeout";
    if (elapsed >= gDownloadLimits.readMs) return "ReadTimeout";
    return "InternetOpenUrl";
}

// Connects, sends the GET and waits for the answer's headers (redirects followed).
static const char* OpenUrl(Download* d, const char* url, DWORD started) {
    static UrlParts parts;
    memset(&parts, 0, sizeof parts);
    if (!CrackUrl(url, &parts)) return "InternetOpenUrl";
    d->connection = InternetConnectA(d->session, parts.host, parts.port, parts.user[0] ? parts.user : NULL,
                                     parts.password[0] ? parts.password : NULL, INTERNET_SERVICE_HTTP, 0, 0);
    if (!d->connection) return "InternetOpenUrl";
    // Fetched from the server and kept out of WinINet's cache: the file is the only copy.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | (parts.secure ? INTERNET_FLAG_SECURE : 0);
    d->url = HttpOpenRequestA(d->connection, "GET", parts.path, NULL, NULL, NULL, flags, 0);
    if (!d->url) return "InternetOpenUrl";
    SetTimeouts(d->url);
    if (!HttpSendRequestA(d->url, NULL, 0, NULL, 0)) return OpenFailure(GetLastError(), GetTickCount() - started);
    return NULL;
}

// Only a 2xx answer (after the redirects WinINet follows) is a list; anything else is named
// in failure.
static bool StatusAccepted(HINTERNET url, char* failure, size_t size) {
    DWORD status = 0, length = sizeof status;
    if (!HttpQueryInfoA(url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, NULL)) {
        snprintf(failure, size, "HTTP");
        return false;
    }
    snprintf(failure, size, "HTTP %lu", (unsigned long)status);
    return status >= 200 && status <= 299;
}

// The length the server announced, or -1 when it announced none (or none readable).
static long long AnnouncedLength(HINTERNET url) {
    char text[64];
    DWORD length = sizeof text;
    if (!HttpQueryInfoA(url, HTTP_QUERY_CONTENT_LENGTH, text, &length, NULL)) return -1;
    char* end = NULL;
    long long value = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) return -1;
    return value;
}

// "online.ini" where the last load found it, else in the plugin's folder, where a later
// load in online mode looks for it.
static bool NameFiles(Download* d) {
    if (gState.onlinePath[0]) {
        if (!CopyText(d->target, sizeof d->target, gState.onlinePath)) return false;
    } else {
        char folder[TEXT_SIZE];
        if (!GetPluginFolder(folder, sizeof folder) || !MakeFolderPath(d->target, folder, "online.ini"))
            return false;
    }
    // Beside it under a name as long as its own, so that every path that can hold the list
    // can hold the download too.
    char folder[PATH_SIZE];
    CopyText(folder, sizeof folder, d->target);
    CutAfterLastBackslash(folder);
    return folder[0] && JoinPath(d->temp, sizeof d->temp, folder, "online.~dl");
}

static const char* ReadFailure() {
    DWORD error = GetLastError();
    return error == ERROR_INTERNET_TIMEOUT || error == WINSOCK_TIMED_OUT ? "ReadTimeout" : "InternetReadFile";
}

// Streams the body into the temporary file; the failure's word, or NULL once it is whole.
static const char* ReadBody(Download* d, DWORD started, long long announced) {
    static char chunk[READ_SIZE];
    unsigned long long total = 0;
    for (;;) {
        // What has arrived, up to a chunk: a read never waits to fill its buffer, so the
        // limits are checked however slowly the body trickles in.
        DWORD available = 0, got = 0;
        if (!InternetQueryDataAvailable(d->url, &available, 0, 0)) return ReadFailure();
        if (available == 0) break;
        if (available > READ_SIZE) available = READ_SIZE;
        if (!InternetReadFile(d->url, chunk, available, &got)) return ReadFailure();
        if (got == 0) break;
        total += got;
        if (total > gDownloadLimits.maxBytes) return "TooLarge";
        DWORD written = 0;
        if (!WriteFile(d->file, chunk, got, &written, NULL) || written != got) return "WriteFile";
        if (GetTickCount() - started > gDownloadLimits.totalMs) return "DownloadTimeout";
    }
    if (announced >= 0 && total != (unsigned long long)announced) return "InternetReadFile";
    return NULL;
}

bool SynchronizeOnline() {
    SendStatusText("Zonaro -> Synchronizing...");
    Download d = {NULL, NULL, NULL, INVALID_HANDLE_VALUE, "", "", false};
    DWORD started = GetTickCount();
    d.session = InternetOpenA("Zonaro", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
    if (!d.session) return FinishDownload(&d, "InternetOpen");
    SetTimeouts(d.session);
    const char* openFailure = OpenUrl(&d, gState.settings.onlineUrl, started);
    if (openFailure) return FinishDownload(&d, openFailure);
    char failure[32];
    if (!StatusAccepted(d.url, failure, sizeof failure)) return FinishDownload(&d, failure);
    long long announced = AnnouncedLength(d.url);
    if (announced > (long long)gDownloadLimits.maxBytes) return FinishDownload(&d, "TooLarge");
    if (!NameFiles(&d)) return FinishDownload(&d, "CreateFile");
    d.file = CreateFileA(d.temp, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, NULL);
    if (d.file == INVALID_HANDLE_VALUE) return FinishDownload(&d, "CreateFile");
    const char* readFailure = ReadBody(&d, started, announced);
    if (readFailure) return FinishDownload(&d, readFailure);
    BOOL closed = CloseHandle(d.file);
    d.file = INVALID_HANDLE_VALUE;
    if (!closed) return FinishDownload(&d, "WriteFile");
    if (!MoveFileExA(d.temp, d.target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FinishDownload(&d, "MoveFile");
    d.stored = true;
    return FinishDownload(&d, NULL);
}
