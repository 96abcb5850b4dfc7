// One bounded GET through WinINet: WinINet runs the request asynchronously and this thread
// waits for each step with a deadline of its own, so the bounds hold whatever the server
// does (a blocking read waits to fill its buffer, however slowly the body trickles in).
#include "config/web_request.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "config/online_sync.h"
#include "config/url_parts.h"

DownloadLimits gDownloadLimits = {10000, 15000, 60000, 16ul * 1024 * 1024};

enum { READ_SIZE = 262144, WINSOCK_TIMED_OUT = 10060 };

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

// Sends the GET and waits for the answer's headers (redirects followed): connected within
// the connect time-out, answered within the read time-out after that.
static const char* SendRequest(WebRequest* r) {
    Transfer* t = r->transfer;
    DWORD total = r->started + gDownloadLimits.totalMs;
    if (HttpSendRequestA(r->url, NULL, 0, NULL, 0)) return NULL;
    if (GetLastError() != ERROR_IO_PENDING) return "InternetOpenUrl";
    DWORD connectBy = Earlier(r->started + gDownloadLimits.connectMs, total);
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

// Connects and sends the GET, with the status callback on the request.
static const char* SendGet(WebRequest* r, const char* url) {
    UrlParts parts;
    memset(&parts, 0, sizeof parts);
    if (!CrackUrl(url, &parts)) return "InternetOpenUrl";
    r->connection = InternetConnectA(r->session, parts.host, parts.port, parts.user[0] ? parts.user : NULL,
                                     parts.password[0] ? parts.password : NULL, INTERNET_SERVICE_HTTP, 0, 0);
    if (!r->connection) return "InternetOpenUrl";
    r->transfer = NewTransfer();
    if (!r->transfer) return "InternetOpenUrl";
    // Fetched from the server and kept out of WinINet's cache: the file is the only copy.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | (parts.secure ? INTERNET_FLAG_SECURE : 0);
    r->url = HttpOpenRequestA(r->connection, "GET", parts.path, NULL, NULL, NULL, flags, (DWORD_PTR)r->transfer);
    if (!r->url) return "InternetOpenUrl";
    if (InternetSetStatusCallbackA(r->url, OnInternetStatus) == INTERNET_INVALID_STATUS_CALLBACK)
        return "InternetOpenUrl";
    r->notified = true;
    SetTimeouts(r->url);
    return SendRequest(r);
}

// Only a 2xx answer (after the redirects WinINet follows) is a list; anything else is named
// in r->failure.
static bool StatusAccepted(WebRequest* r) {
    DWORD status = 0, length = sizeof status;
    if (!HttpQueryInfoA(r->url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, NULL)) {
        snprintf(r->failure, sizeof r->failure, "HTTP");
        return false;
    }
    snprintf(r->failure, sizeof r->failure, "HTTP %lu", (unsigned long)status);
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

const char* OpenWebRequest(WebRequest* r, const char* url) {
    memset(r, 0, sizeof *r);
    r->started = Now();
    r->session = InternetOpenA("Zonaro", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, INTERNET_FLAG_ASYNC);
    if (!r->session) return "InternetOpen";
    const char* failure = SendGet(r, url);
    if (failure) return failure;
    if (!StatusAccepted(r)) return r->failure;
    r->announced = AnnouncedLength(r->url);
    if (r->announced > (long long)gDownloadLimits.maxBytes) return "TooLarge";
    return NULL;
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
            if (!Await(t, COMPLETED, readBy)) return Late(readBy, total, "ReadTimeout");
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
    if (r->transfer) LetGoOfRequest(r->url, r->transfer, r->notified);
    else if (r->url) InternetCloseHandle(r->url);
    if (r->connection) InternetCloseHandle(r->connection);
    if (r->session) InternetCloseHandle(r->session);
    r->url = r->connection = r->session = NULL;
    r->transfer = NULL;
}
