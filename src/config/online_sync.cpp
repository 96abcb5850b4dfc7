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

enum { READ_SIZE = 262144, WINSOCK_TIMED_OUT = 10060 };

// What WinINet's worker threads report about one request. WinINet runs the request
// asynchronously and this thread waits for each step with a deadline of its own, so the
// bounds hold whatever the server does: a blocking read waits to fill its buffer, however
// slowly the body trickles in. The record lives until the request's last notice (its
// closing) has come, since a worker may still report into it after the download gave up.
enum { CONNECTED = 1, COMPLETED = 2, CLOSED = 4 };
struct Transfer {
    HANDLE wake;                // auto-reset, set at each notice
    volatile LONG notices;      // CONNECTED | COMPLETED | CLOSED
    DWORD connectedAt;          // when CONNECTED came, before the worker waits for the answer
    DWORD_PTR result;           // of the step that completed
    DWORD error;
    Transfer* next;             // in the list of unsettled ones
};

// Requests given up while a worker of WinINet's still held them (Wine's goes on with a
// connection the server never accepts until the system gives up on it, minutes later):
// their records are freed once the closing notice has come, at a later download or when
// the plugin stops. A closing notice comes within a moment otherwise.
enum { SETTLE_MS = 250, STOP_SETTLE_MS = 1000 };
static Transfer* gUnsettled;
static bool gPinned;

// Milliseconds from the performance counter: GetTickCount moves in steps of up to 16 ms,
// enough to tell a time-out of WinINet's from ours wrongly.
static DWORD Now() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return (DWORD)(count.QuadPart * 1000 / frequency.QuadPart);
}

static bool Before(DWORD a, DWORD b) { return (LONG)(a - b) < 0; }
static DWORD Earlier(DWORD a, DWORD b) { return Before(a, b) ? a : b; }

// The word for a step that ran out of time: the whole download's when its limit came first.
static const char* Late(DWORD deadline, DWORD total, const char* word) {
    return deadline == total ? "DownloadTimeout" : word;
}

static void CALLBACK OnInternetStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    Transfer* t = (Transfer*)context;
    LONG notice;
    switch (status) {
    case INTERNET_STATUS_CONNECTED_TO_SERVER:
    case INTERNET_STATUS_REQUEST_SENT:   // also on a connection WinINet kept from before
        if (t->notices & CONNECTED) return;
        t->connectedAt = Now();
        notice = CONNECTED;
        break;
    case INTERNET_STATUS_REQUEST_COMPLETE: {
        const INTERNET_ASYNC_RESULT* r = (const INTERNET_ASYNC_RESULT*)info;
        t->result = r ? r->dwResult : 0;
        t->error = r ? r->dwError : ERROR_INTERNET_INTERNAL_ERROR;
        notice = COMPLETED;
        break;
    }
    case INTERNET_STATUS_HANDLE_CLOSING:
        notice = CLOSED;
        break;
    default:
        return;
    }
    InterlockedOr(&t->notices, notice);
    SetEvent(t->wake);   // the last touch of t: the waiting thread may free it at once
}

// Waits until one of the notices has come or the deadline (a tick count) has passed.
static bool Await(Transfer* t, LONG notices, DWORD deadline) {
    while (!(t->notices & notices)) {
        DWORD now = Now();
        if (!Before(now, deadline)) return (t->notices & notices) != 0;
        WaitForSingleObject(t->wake, deadline - now);
    }
    return true;
}

static void FreeTransfer(Transfer* t) {
    CloseHandle(t->wake);
    free(t);
}

// Frees the records whose closing notice comes within wait milliseconds.
static void SettleUnsettled(DWORD wait) {
    DWORD until = Now() + wait;
    for (Transfer** link = &gUnsettled; *link;) {
        Transfer* t = *link;
        if (Await(t, CLOSED, until)) {
            *link = t->next;
            FreeTransfer(t);
        } else {
            link = &t->next;
        }
    }
}

int UnsettledDownloads() {
    int held = 0;
    for (Transfer* t = gUnsettled; t; t = t->next) held++;
    return held;
}

// Keeps the module holding the status callback loaded for good: a worker that still holds a
// request will call back into it, and into WinINet, which it keeps loaded in turn.
static bool PinThisModule() {
    HMODULE module = NULL;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              (LPCSTR)&OnInternetStatus, &module) != 0;
}

void SettleDownloads() {
    SettleUnsettled(STOP_SETTLE_MS);
    if (gUnsettled && !gPinned) gPinned = PinThisModule();
}

bool DownloadsPinnedTheModule() { return gPinned; }

struct Download {
    HINTERNET session;
    HINTERNET connection;
    HINTERNET url;              // the request
    Transfer* transfer;         // its notices
    bool notified;              // the request has the status callback
    HANDLE file;                // the temporary file while it is written
    char* chunk;                // READ_SIZE bytes
    char target[PATH_SIZE];     // "online.ini"
    char temp[PATH_SIZE];       // beside it, moved over it once complete
    bool stored;
};

// Closes the request and frees its record once the closing notice has come; a request
// whose worker still holds it joins the unsettled ones.
static void CloseRequest(Download* d) {
    if (d->url) InternetCloseHandle(d->url);
    Transfer* t = d->transfer;
    if (!t) return;
    SettleUnsettled(0);
    if (!d->notified || Await(t, CLOSED, Now() + SETTLE_MS)) {
        FreeTransfer(t);
        return;
    }
    t->next = gUnsettled;
    gUnsettled = t;
}

// The one way out of a download: the file, the request, the connection and the session are
// closed in reverse order of opening and an unfinished temporary file removed, before any
// box is shown.
static bool FinishDownload(Download* d, const char* failure) {
    if (d->file != INVALID_HANDLE_VALUE) CloseHandle(d->file);
    if (d->temp[0] && !d->stored) DeleteFileA(d->temp);
    free(d->chunk);
    CloseRequest(d);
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

// WinINet's own time-outs stay set as well: they end a worker's wait on a connection or a
// read that this thread has given up on.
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

// A step that failed at or after its deadline ran out of time (Wine reports its own connect
// time-out as a refused connection and one on the headers as an aborted connection);
// otherwise a time-out WinINet names is one too.
static const char* StepFailure(DWORD error, DWORD deadline, DWORD total, const char* late, const char* other) {
    if (!Before(Now(), deadline)) return Late(deadline, total, late);
    if (error == ERROR_INTERNET_TIMEOUT || error == WINSOCK_TIMED_OUT) return late;
    return other;
}

// Sends the GET and waits for the answer's headers (redirects followed): connected within
// the connect time-out, answered within the read time-out after that.
static const char* SendRequest(Download* d, DWORD started) {
    Transfer* t = d->transfer;
    DWORD total = started + gDownloadLimits.totalMs;
    if (HttpSendRequestA(d->url, NULL, 0, NULL, 0)) return NULL;
    if (GetLastError() != ERROR_IO_PENDING) return "InternetOpenUrl";
    DWORD connectBy = Earlier(started + gDownloadLimits.connectMs, total);
    if (!Await(t, CONNECTED | COMPLETED, connectBy)) return Late(connectBy, total, "ConnectTimeout");
    DWORD answerBy = connectBy;
    const char* late = "ConnectTimeout";
    if (t->notices & CONNECTED) {
        answerBy = Earlier(t->connectedAt + gDownloadLimits.readMs, total);
        late = "ReadTimeout";
    }
    if (!Await(t, COMPLETED, answerBy)) return Late(answerBy, total, late);
    if (!t->result) return StepFailure(t->error, answerBy, total, late, "InternetOpenUrl");
    return NULL;
}

// Connects, sends the GET and waits for the answer's headers.
static const char* OpenUrl(Download* d, const char* url, DWORD started) {
    static UrlParts parts;
    memset(&parts, 0, sizeof parts);
    if (!CrackUrl(url, &parts)) return "InternetOpenUrl";
    d->connection = InternetConnectA(d->session, parts.host, parts.port, parts.user[0] ? parts.user : NULL,
                                     parts.password[0] ? parts.password : NULL, INTERNET_SERVICE_HTTP, 0, 0);
    if (!d->connection) return "InternetOpenUrl";
    d->transfer = (Transfer*)calloc(1, sizeof *d->transfer);
    if (!d->transfer) return "InternetOpenUrl";
    d->transfer->wake = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!d->transfer->wake) {
        free(d->transfer);
        d->transfer = NULL;
        return "InternetOpenUrl";
    }
    // Fetched from the server and kept out of WinINet's cache: the file is the only copy.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | (parts.secure ? INTERNET_FLAG_SECURE : 0);
    d->url = HttpOpenRequestA(d->connection, "GET", parts.path, NULL, NULL, NULL, flags, (DWORD_PTR)d->transfer);
    if (!d->url) return "InternetOpenUrl";
    if (InternetSetStatusCallbackA(d->url, OnInternetStatus) == INTERNET_INVALID_STATUS_CALLBACK)
        return "InternetOpenUrl";
    d->notified = true;
    SetTimeouts(d->url);
    return SendRequest(d, started);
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

// Streams the body into the temporary file; the failure's word, or NULL once it is whole.
// Each read takes what has arrived, up to a chunk; when nothing has, a worker of WinINet's
// waits for more while this thread waits at most until the next deadline.
static const char* ReadBody(Download* d, DWORD started, long long announced) {
    Transfer* t = d->transfer;
    DWORD total = started + gDownloadLimits.totalMs;
    unsigned long long stored = 0;
    for (;;) {
        INTERNET_BUFFERSA buffers;
        memset(&buffers, 0, sizeof buffers);
        buffers.dwStructSize = sizeof buffers;
        buffers.lpvBuffer = d->chunk;
        buffers.dwBufferLength = READ_SIZE;
        InterlockedAnd(&t->notices, ~(LONG)COMPLETED);
        DWORD readBy = Earlier(Now() + gDownloadLimits.readMs, total);
        if (!InternetReadFileExA(d->url, &buffers, IRF_NO_WAIT, (DWORD_PTR)t)) {
            DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING) return StepFailure(error, readBy, total, "ReadTimeout", "InternetReadFile");
            if (!Await(t, COMPLETED, readBy)) return Late(readBy, total, "ReadTimeout");
            if (!t->result) return StepFailure(t->error, readBy, total, "ReadTimeout", "InternetReadFile");
            continue;   // what arrived waits in WinINet's buffer for the next read
        }
        DWORD got = buffers.dwBufferLength;
        if (got == 0) break;   // the end of the body
        stored += got;
        if (stored > gDownloadLimits.maxBytes) return "TooLarge";
        DWORD written = 0;
        if (!WriteFile(d->file, d->chunk, got, &written, NULL) || written != got) return "WriteFile";
        if (!Before(Now(), total)) return "DownloadTimeout";
    }
    if (announced >= 0 && stored != (unsigned long long)announced) return "InternetReadFile";
    return NULL;
}

bool SynchronizeOnline() {
    SendStatusText("Zonaro -> Synchronizing...");
    Download d = {NULL, NULL, NULL, NULL, false, INVALID_HANDLE_VALUE, NULL, "", "", false};
    DWORD started = Now();
    d.session = InternetOpenA("Zonaro", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, INTERNET_FLAG_ASYNC);
    if (!d.session) return FinishDownload(&d, "InternetOpen");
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
    d.chunk = (char*)malloc(READ_SIZE);
    if (!d.chunk) return FinishDownload(&d, "InternetReadFile");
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
