// The request itself: one GET through WinINet, redirects followed here hop by hop, each step
// told to the plugin, which holds the bounds. The calls block: the plugin ends this process
// when a step outlasts its bound.
#include <windows.h>
#include <wininet.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "config/download_words.h"
#include "fetch/fetch_events.h"
#include "fetch/url_parts.h"

enum { READ_SIZE = 65536, MAX_REDIRECTS = 5, HTTP_NOT_MODIFIED = 304 };

static bool gConnected;   // the step's connection stands (to the server or the proxy)

static void CALLBACK OnStatus(HINTERNET, DWORD_PTR, DWORD status, LPVOID, DWORD) {
    // A kept connection reports only the request sent; every connection is our own anyway.
    if ((status == INTERNET_STATUS_CONNECTED_TO_SERVER || status == INTERNET_STATUS_REQUEST_SENT) && !gConnected) {
        gConnected = true;
        SendEvent("connected", NULL);
    }
}

// Whether the session's proxy serves host, as the system's settings say.
static bool Proxied(HINTERNET session, const char* host) {
    char buffer[8192];
    DWORD length = sizeof buffer;
    if (!InternetQueryOptionA(session, INTERNET_OPTION_PROXY, buffer, &length)) return false;
    const INTERNET_PROXY_INFO* info = (const INTERNET_PROXY_INFO*)buffer;
    if (info->dwAccessType != INTERNET_OPEN_TYPE_PROXY) return false;
    return ProxyServes((const char*)info->lpszProxy, (const char*)info->lpszProxyBypass, host);
}

static void Fail(const char* word) { Finish("fail", word); }

static void FailWithError(DWORD error, bool proxied) { Fail(WordOfInternetError(error, proxied, gConnected)); }

// A header's text into value; false when the answer has none (or one that does not fit).
static bool Header(HINTERNET request, DWORD which, char* value, DWORD size) {
    DWORD length = size;
    return HttpQueryInfoA(request, which, value, &length, NULL) != 0;
}

// Only an HTTP/1.x answer counts. Wine's WinINet makes "HTTP/1.0 200 OK" without a single
// header line of any answer that has no status line (an HTTP/0.9 one, or another protocol's
// banner), so an answer without header lines is refused too.
static bool SpeaksHttp1(HINTERNET request) {
    char version[16];
    if (!Header(request, HTTP_QUERY_VERSION, version, sizeof version)) return false;
    if (strcmp(version, "HTTP/1.0") != 0 && strcmp(version, "HTTP/1.1") != 0) return false;
    char raw[512];
    DWORD length = sizeof raw;
    if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, raw, &length, NULL))
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER;   // more header lines than fit here
    const char* afterStatus = strstr(raw, "\r\n");
    return afterStatus && afterStatus[2] && strncmp(afterStatus + 2, "\r\n", 2) != 0;
}

static bool IsRedirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The length the server announced, -1 for none, -2 for one that is no length.
static long long AnnouncedLength(HINTERNET request) {
    char text[64];
    if (!Header(request, HTTP_QUERY_CONTENT_LENGTH, text, sizeof text))
        return GetLastError() == ERROR_HTTP_HEADER_NOT_FOUND ? -1 : -2;
    if (text[0] < '0' || text[0] > '9') return -2;
    char* end = NULL;
    long long value = strtoll(text, &end, 10);
    return *end == '\0' ? value : -2;
}

// Only the media type, before any parameter, in any case.
static bool DeclaredAsHtml(HINTERNET request) {
    char type[256];
    if (!Header(request, HTTP_QUERY_CONTENT_TYPE, type, sizeof type)) return false;
    type[strcspn(type, "; \t")] = '\0';
    return _stricmp(type, "text/html") == 0;
}

// The answer's validators, for the next request to ask whether the list has changed.
static void SendValidators(HINTERNET request) {
    char value[1024];
    if (Header(request, HTTP_QUERY_ETAG, value, sizeof value) && !strpbrk(value, "\r\n")) SendEvent("etag", value);
    if (Header(request, HTTP_QUERY_LAST_MODIFIED, value, sizeof value) && !strpbrk(value, "\r\n"))
        SendEvent("modified", value);
}

// A 2xx answer that carries a whole list as it is: a part of one (206, never asked for), a
// compressed body (never asked for either), a length that is none or over the bound, and
// a page are failures. Returns the announced length.
static long long AcceptAnswer(HINTERNET request, DWORD status, const FetchOrder* order) {
    char word[32];
    if (status < 200 || status > 299 || status == 206) Fail(WordOfStatus(status, word, sizeof word));
    char encoding[64];
    if (Header(request, HTTP_QUERY_CONTENT_ENCODING, encoding, sizeof encoding) ? _stricmp(encoding, "identity") != 0
                                                                                : GetLastError() != ERROR_HTTP_HEADER_NOT_FOUND)
        Fail("Encoding");
    long long announced = AnnouncedLength(request);
    if (announced == -2) Fail("BadLength");
    if (announced > (long long)order->maxBytes) Fail("TooLarge");
    if (DeclaredAsHtml(request)) Fail("NotAList");
    return announced;
}

// Each read takes what has arrived: the data-available query waits for the next piece.
static void StoreBody(HINTERNET request, long long announced, const FetchOrder* order) {
    static char chunk[READ_SIZE];
    unsigned long long received = 0;
    for (;;) {
        DWORD available = 0, got = 0;
        if (!InternetQueryDataAvailable(request, &available, 0, 0)) Fail("InternetReadFile");
        if (available == 0) break;   // the end of the body
        if (!InternetReadFile(request, chunk, available < (DWORD)READ_SIZE ? available : (DWORD)READ_SIZE, &got))
            Fail("InternetReadFile");
        if (got == 0) break;
        received += got;
        if (received > order->maxBytes) Fail("TooLarge");
        DWORD written = 0;
        if (!WriteFile(order->file, chunk, got, &written, NULL) || written != got) Fail("WriteFile");
        char count[32];
        snprintf(count, sizeof count, "%llu", received);
        SendEvent("body", count);
    }
    if (announced >= 0 && received != (unsigned long long)announced) Fail("InternetReadFile");
    Finish("ok", NULL);
}

// The request's headers: a connection of its own for each request, never one kept for
// later, and the caller's validators.
static void RequestHeaders(const FetchOrder* order, char* headers, size_t size) {
    snprintf(headers, size, "Connection: close\r\n");
    char line[TEXT_SIZE];
    if (order->ifNoneMatch[0]) {
        snprintf(line, sizeof line, "If-None-Match: %s\r\n", order->ifNoneMatch);
        AppendText(headers, size, line);
    }
    if (order->ifModifiedSince[0]) {
        snprintf(line, sizeof line, "If-Modified-Since: %s\r\n", order->ifModifiedSince);
        AppendText(headers, size, line);
    }
}

void Fetch(const FetchOrder* order) {
    char location[TEXT_SIZE];
    if (!CopyText(location, sizeof location, order->url)) Fail("UrlTooLong");
    HINTERNET session = InternetOpenA("Zonaro", INTERNET_OPEN_TYPE_PRECONFIG, NULL, NULL, 0);
    if (!session) Fail("InternetOpen");
    DWORD step = order->stepMs;
    InternetSetOptionA(session, INTERNET_OPTION_CONNECT_TIMEOUT, &step, sizeof step);
    InternetSetOptionA(session, INTERNET_OPTION_SEND_TIMEOUT, &step, sizeof step);
    InternetSetOptionA(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &step, sizeof step);
    char headers[2 * TEXT_SIZE];
    RequestHeaders(order, headers, sizeof headers);
    bool secure = false;
    for (int hop = 0;; ++hop) {
        UrlParts parts;
        memset(&parts, 0, sizeof parts);
        // A redirect may lead only to http or https, and never from https to http; one that
        // does not is the failure of the hop that answered with it.
        if (!CrackUrl(location, &parts)) Fail(hop ? "Redirect" : "BadUrl");
        if (hop && secure && !parts.secure) Fail("Redirect");
        secure = parts.secure;
        SendEvent("hop", location);
        bool proxied = Proxied(session, parts.host);
        if (proxied) SendEvent("proxy", NULL);
        gConnected = false;
        HINTERNET connection =
            InternetConnectA(session, parts.host, parts.port, parts.user[0] ? parts.user : NULL,
                             parts.password[0] ? parts.password : NULL, INTERNET_SERVICE_HTTP, 0, 0);
        if (!connection) FailWithError(GetLastError(), proxied);
        // Fetched from the server and kept out of WinINet's cache: the file is the only copy.
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT |
                      INTERNET_FLAG_NO_UI | (parts.secure ? INTERNET_FLAG_SECURE : 0);
        HINTERNET request = HttpOpenRequestA(connection, "GET", parts.path, NULL, NULL, NULL, flags, 1);
        if (!request) FailWithError(GetLastError(), proxied);
        InternetSetStatusCallbackA(request, OnStatus);
        if (!HttpSendRequestA(request, headers, (DWORD)-1, NULL, 0)) FailWithError(GetLastError(), proxied);
        DWORD status = 0, length = sizeof status;
        if (!SpeaksHttp1(request) ||
            !HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, NULL))
            Fail("NotHTTP");
        SendValidators(request);
        if (status == HTTP_NOT_MODIFIED && (order->ifNoneMatch[0] || order->ifModifiedSince[0]))
            Finish("notmodified", NULL);
        if (IsRedirect(status)) {
            char target[TEXT_SIZE], next[TEXT_SIZE];
            DWORD size = sizeof next;
            char word[32];
            if (!Header(request, HTTP_QUERY_LOCATION, target, sizeof target) || !target[0] ||
                !InternetCombineUrlA(location, target, next, &size, 0))
                Fail(WordOfStatus(status, word, sizeof word));
            if (hop == MAX_REDIRECTS) Fail("Redirect");
            InternetCloseHandle(request);
            InternetCloseHandle(connection);
            if (!CopyText(location, sizeof location, next)) Fail("Redirect");
            continue;
        }
        long long announced = AcceptAnswer(request, status, order);
        SendEvent("answer", NULL);
        StoreBody(request, announced, order);
    }
}
