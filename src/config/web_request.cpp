// One bounded GET through WinINet: WinINet runs the request asynchronously and this thread
// waits for each step with a deadline of its own, so the bounds hold whatever the server
// does (a blocking read waits to fill its buffer, however slowly the body trickles in).
// Redirects are followed here, each a request of its own, so that none runs on unseen.
#include "config/web_request.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "config/download_bounds.h"
#include "config/url_parts.h"

DownloadLimits gDownloadLimits = {10000, 15000, 60000, 16ul * 1024 * 1024};

enum { READ_SIZE = 1048576, WINSOCK_TIMED_OUT = 10060, MAX_REDIRECTS = 5 };

DWORD Now() {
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

bool Await(Transfer* t, LONG notices, DWORD deadline) {
    while (!(t->notices & notices)) {
        DWORD now = Now();
        if (!Before(now, deadline)) return (t->notices & notices) != 0;
        WaitForSingleObject(t->wake, deadline - now);
    }
    return true;
}

void FreeTransfer(Transfer* t) {
    CloseHandle(t->wake);
    free(t);
}

static Transfer* NewTransfer() {
    Transfer* t = (Transfer*)calloc(1, sizeof *t);
    if (!t) return NULL;
    t->wake = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!t->wake) {
        free(t);
        return NULL;
    }
    return t;
}

// WinINet's own time-outs stay set as well: they end a worker's wait on a connection or a
// read that this thread has given up on.
static void SetTimeouts(HINTERNET handle) {
    DWORD connect = gDownloadLimits.connectMs, read = gDownloadLimits.readMs;
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &read, sizeof read);
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &read, sizeof read);
}

// A step that failed at or after its deadline ran out of time (Wine reports its own connect
// time-out as a refused connection and one on the headers as an aborted connection);
// otherwise a time-out WinINet names is one too.
static const char* StepFailure(DWORD error, DWORD deadline, DWORD total, const char* late, const char* other) {
    if (!Before(Now(), deadline)) return Late(deadline, total, late);
    if (error == ERROR_INTERNET_TIMEOUT || error == WINSOCK_TIMED_OUT) return late;
    return other;
}

// The one header of ours: a connection of its own for each request, never one kept for
// later, so that a request given up on can be ended without touching any other.
static const char kRequestHeaders[] = "Connection: close\r\n";

// Sends the GET and waits for the answer's headers: connected within the connect time-out,
// answered within the read time-out after that.
static const char* SendRequest(WebRequest* r) {
    Transfer* t = r->transfer;
    DWORD sent = Now(), total = r->started + gDownloadLimits.totalMs;
    r->busy = true;
    if (HttpSendRequestA(r->url, kRequestHeaders, (DWORD)-1, NULL, 0)) {
        r->busy = false;
        return NULL;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        r->busy = false;
        return "InternetOpenUrl";
    }
    DWORD connectBy = Earlier(sent + gDownloadLimits.connectMs, total);
    if (!Await(t, CONNECTED | COMPLETED, connectBy)) return Late(connectBy, total, "ConnectTimeout");
    DWORD answerBy = connectBy;
    const char* late = "ConnectTimeout";
    if (t->notices & CONNECTED) {
        answerBy = Earlier(t->connectedAt + gDownloadLimits.readMs, total);
        late = "ReadTimeout";
    }
    if (!Await(t, COMPLETED, answerBy)) return Late(answerBy, total, late);
    r->busy = false;
    if (!t->result) return StepFailure(t->error, answerBy, total, late, "InternetOpenUrl");
    return NULL;
}

// Connects and sends the GET for r->location, with the status callback on the request. A
// redirect may lead only to http or https, and never from https to http.
static const char* SendHop(WebRequest* r, bool redirected) {
    UrlParts parts;
    memset(&parts, 0, sizeof parts);
    if (!CrackUrl(r->location, &parts)) return redirected ? "Redirect" : "InternetOpenUrl";
    if (redirected && r->secure && !parts.secure) return "Redirect";
    r->secure = parts.secure;
    r->port = parts.port;
    r->connection = InternetConnectA(r->session, parts.host, parts.port, parts.user[0] ? parts.user : NULL,
                                     parts.password[0] ? parts.password : NULL, INTERNET_SERVICE_HTTP, 0, 0);
    if (!r->connection) return "InternetOpenUrl";
    r->transfer = NewTransfer();
    if (!r->transfer) return "InternetOpenUrl";
    // Fetched from the server and kept out of WinINet's cache: the file is the only copy.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT |
                  (parts.secure ? INTERNET_FLAG_SECURE : 0);
    r->url = HttpOpenRequestA(r->connection, "GET", parts.path, NULL, NULL, NULL, flags, (DWORD_PTR)r->transfer);
    if (!r->url) return "InternetOpenUrl";
    if (InternetSetStatusCallbackA(r->url, OnInternetStatus) == INTERNET_INVALID_STATUS_CALLBACK)
        return "InternetOpenUrl";
    r->notified = true;
    SetTimeouts(r->url);
    NoteSockets(&r->before);
    return SendRequest(r);
}

// Closes one hop's request and connection; a connection a worker still uses is ended first.
static void CloseHop(WebRequest* r) {
    if (r->busy && r->url) EndConnection(r->url, r->port, &r->before);
    if (r->transfer) LetGoOfRequest(r->url, r->transfer, r->notified);
    else if (r->url) InternetCloseHandle(r->url);
    if (r->connection) InternetCloseHandle(r->connection);
    r->url = r->connection = NULL;
    r->transfer = NULL;
    r->notified = r->busy = false;
}

// A header's text into value; false when the answer has none (or one that does not fit).
static bool Header(HINTERNET url, DWORD which, char* value, DWORD size) {
    DWORD length = size;
    return HttpQueryInfoA(url, which, value, &length, NULL) != 0;
}

// Only an HTTP/1.x answer counts. Wine's WinINet makes "HTTP/1.0 200 OK" without a single
// header line of any answer that has no status line (an HTTP/0.9 one, or another protocol's
// banner), so an answer without header lines is refused too.
static bool SpeaksHttp1(HINTERNET url) {
    char version[16];
    if (!Header(url, HTTP_QUERY_VERSION, version, sizeof version)) return false;
    if (strcmp(version, "HTTP/1.0") != 0 && strcmp(version, "HTTP/1.1") != 0) return false;
    char raw[512];
    DWORD length = sizeof raw;
    if (!HttpQueryInfoA(url, HTTP_QUERY_RAW_HEADERS_CRLF, raw, &length, NULL))
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER;   // more header lines than fit here
    const char* afterStatus = strstr(raw, "\r\n");
    return afterStatus && afterStatus[2] && strncmp(afterStatus + 2, "\r\n", 2) != 0;
}

static bool IsRedirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The URL a redirect leads to, its Location taken against the hop's own URL; false without
// one that fits.
static bool RedirectTarget(WebRequest* r, char* next, DWORD size) {
    char location[TEXT_SIZE];
    if (!Header(r->url, HTTP_QUERY_LOCATION, location, sizeof location) || !location[0]) return false;
    DWORD length = size;
    return InternetCombineUrlA(r->location, location, next, &length, 0) != 0;
}

// The length the server announced, -1 for none, -2 for one that is no length.
static long long AnnouncedLength(HINTERNET url) {
    char text[64];
    if (!Header(url, HTTP_QUERY_CONTENT_LENGTH, text, sizeof text)) {
        return GetLastError() == ERROR_HTTP_HEADER_NOT_FOUND ? -1 : -2;
    }
    if (text[0] < '0' || text[0] > '9') return -2;
    char* end = NULL;
    long long value = strtoll(text, &end, 10);
    return *end == '\0' ? value : -2;
}

// Only the media type, before any parameter, in any case.
static bool DeclaredAsHtml(HINTERNET url) {
    char type[256];
    if (!Header(url, HTTP_QUERY_CONTENT_TYPE, type, sizeof type)) return false;
    type[strcspn(type, "; \t")] = '\0';
    return _stricmp(type, "text/html") == 0;
}

// "HTTP 404" and the like, the word of an answer whose status is a failure.
static const char* StatusFailure(WebRequest* r, DWORD status) {
    snprintf(r->failure, sizeof r->failure, "HTTP %lu", (unsigned long)status);
    return r->failure;
}

// A 2xx answer that carries a whole list as it is: a part of one (206, never asked for), a
// compressed body (never asked for either), a length that is none or over the bound, and
// a page are failures.
static const char* AcceptAnswer(WebRequest* r, DWORD status) {
    if (status < 200 || status > 299 || status == 206) return StatusFailure(r, status);
    char encoding[64];
    if (Header(r->url, HTTP_QUERY_CONTENT_ENCODING, encoding, sizeof encoding) ? _stricmp(encoding, "identity") != 0
                                                                              : GetLastError() != ERROR_HTTP_HEADER_NOT_FOUND)
        return "Encoding";
    r->announced = AnnouncedLength(r->url);
    if (r->announced == -2) return "BadLength";
    if (r->announced > (long long)gDownloadLimits.maxBytes) return "TooLarge";
    if (DeclaredAsHtml(r->url)) return "NotAList";
    return NULL;
}

const char* OpenWebRequest(WebRequest* r, const char* url) {
    memset(r, 0, sizeof *r);
    r->started = Now();
    // A URL that fills the whole setting may have been cut as it was read: never fetched.
    if (strlen(url) >= sizeof r->location - 1) return "UrlTooLong";
    CopyText(r->location, sizeof r->location, url);
    r->session = InternetOpenA("Zonaro", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, INTERNET_FLAG_ASYNC);
    if (!r->session) return "InternetOpen";
    for (int hop = 0;; ++hop) {
        const char* failure = SendHop(r, hop > 0);
        if (failure) return failure;
        if (!SpeaksHttp1(r->url)) return "NotHTTP";
        DWORD status = 0, length = sizeof status;
        if (!HttpQueryInfoA(r->url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, NULL))
            return "NotHTTP";
        if (!IsRedirect(status)) return AcceptAnswer(r, status);
        char next[TEXT_SIZE];
        if (!RedirectTarget(r, next, sizeof next)) return StatusFailure(r, status);
        if (hop == MAX_REDIRECTS) return "Redirect";
        CloseHop(r);
        CopyText(r->location, sizeof r->location, next);
    }
}

// Each read takes what has arrived, up to a chunk; when nothing has, a worker of WinINet's
// waits for more while this thread waits at most until the next deadline.
const char* ReadWebRequest(WebRequest* r, DWORD* got) {
    Transfer* t = r->transfer;
    DWORD total = r->started + gDownloadLimits.totalMs;
    if (!r->chunk && !(r->chunk = (char*)malloc(READ_SIZE))) return "InternetReadFile";
    if (r->received && !Before(Now(), total)) return "DownloadTimeout";
    for (;;) {
        INTERNET_BUFFERSA buffers;
        memset(&buffers, 0, sizeof buffers);
        buffers.dwStructSize = sizeof buffers;
        buffers.lpvBuffer = r->chunk;
        buffers.dwBufferLength = READ_SIZE;
        InterlockedAnd(&t->notices, ~(LONG)COMPLETED);
        DWORD readBy = Earlier(Now() + gDownloadLimits.readMs, total);
        if (!InternetReadFileExA(r->url, &buffers, IRF_NO_WAIT, (DWORD_PTR)t)) {
            DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING) return StepFailure(error, readBy, total, "ReadTimeout", "InternetReadFile");
            r->busy = true;
            if (!Await(t, COMPLETED, readBy)) return Late(readBy, total, "ReadTimeout");
            r->busy = false;
            if (!t->result) return StepFailure(t->error, readBy, total, "ReadTimeout", "InternetReadFile");
            continue;   // what arrived waits in WinINet's buffer for the next read
        }
        *got = buffers.dwBufferLength;
        if (*got == 0) {   // the end of the body
            if (r->announced >= 0 && r->received != (unsigned long long)r->announced) return "InternetReadFile";
            return NULL;
        }
        r->received += *got;
        if (r->received > gDownloadLimits.maxBytes) return "TooLarge";
        return NULL;
    }
}

void CloseWebRequest(WebRequest* r) {
    free(r->chunk);
    r->chunk = NULL;
    CloseHop(r);
    if (r->session) InternetCloseHandle(r->session);
    r->session = NULL;
}
