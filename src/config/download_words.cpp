// Naming a failed download: a word for each cause and the line that says what to do.
#include "config/download_words.h"

#include <stdio.h>
#include <string.h>

#include "common/text.h"

// WinINet's codes, spelled out here so that the table builds without its header.
enum {
    NAME_NOT_RESOLVED = 12007,
    TIMEOUT = 12002,
    CANNOT_CONNECT = 12029,
    CONNECTION_ABORTED = 12030,
    CONNECTION_RESET = 12031,
    INVALID_SERVER_RESPONSE = 12152,
    SECURITY_CHANNEL_ERROR = 12157,
    PROXY_SCRIPT_BAD = 12166,
    PROXY_SCRIPT_UNREACHABLE = 12167,
    WINSOCK_TIMED_OUT = 10060,
    WINSOCK_REFUSED = 10061,
};

// Every code of a certificate that is not trusted: expired, for another name, from an
// unknown authority, revoked, unreadable, asked for a client's own.
static const unsigned long kCertificateCodes[] = {12037, 12038, 12044, 12045, 12055, 12056, 12057, 12169, 12170, 12171, 12172, 12173, 12174, 12175, 12179};

// The certificate codes are looked up first, so they give the same word whatever the two flags
// say. Every word returned is a string literal, so a caller may keep the pointer without copying
// it.
const char* WordOfInternetError(unsigned long code, bool proxied, bool connected) {
    for (unsigned long c : kCertificateCodes)
        if (code == c) return "Certificate";
    switch (code) {
    // The same code gets another word behind a proxy, because there the name looked up or the
    // connection made is the proxy's: 12007 is "Proxy" when proxied and "NoSuchHost" when not.
    case NAME_NOT_RESOLVED: return proxied ? "Proxy" : "NoSuchHost";
    case CANNOT_CONNECT:
    case WINSOCK_REFUSED: return proxied ? "Proxy" : "CannotConnect";
    case PROXY_SCRIPT_BAD:
    case PROXY_SCRIPT_UNREACHABLE: return "Proxy";
    case TIMEOUT:
    // One timeout code covers both phases, so the flag tells them apart: 12002 is "ConnectTimeout"
    // until the connection stands and "ReadTimeout" from then on.
    case WINSOCK_TIMED_OUT: return connected ? "ReadTimeout" : "ConnectTimeout";
    case CONNECTION_ABORTED:
    case CONNECTION_RESET: return "ConnectionLost";
    case INVALID_SERVER_RESPONSE: return "NotHTTP";
    case SECURITY_CHANNEL_ERROR: return "SecureChannel";
    // A code without a case still gets a word, so the result is never null and AdviceFor can take
    // it as it is.
    default: return "Network";
    }
}

// The word is built in the caller's buffer, so the returned pointer lasts no longer than that
// buffer. Status 407 takes the word that connection failures at a proxy have, and so shares their
// advice.
const char* WordOfStatus(unsigned long status, char* word, size_t size) {
    if (status == 407) CopyText(word, size, "Proxy");
    else snprintf(word, size, "HTTP %lu", status);
    return word;
}

// AdviceFor takes the first entry that fits, so the order of the table counts: "HTTP 403" and
// "HTTP 404" stand before "HTTP 5", and "HTTP " comes last. Put earlier, "HTTP " would catch every
// status.
struct Advice {
    const char* word;   // a word, or "HTTP 4" for every status it begins
    const char* line;
};

// The first entry whose word the failure's word is, or begins with for "HTTP " entries.
static const Advice kAdvice[] = {
    {"NoSuchHost", "The server's name is not known: check the URL."},
    {"CannotConnect", "The server refused the connection: check the URL and its port, or try again when the server is up."},
    {"Certificate", "The server's certificate is not trusted: import your team's certificate authority into the trusted root store."},
    {"Proxy", "The proxy refused the request or cannot be reached: ask the proxy's admin."},
    {"SecureChannel", "No secure connection with the server: check that the URL's scheme and port are right."},
    {"ConnectionLost", "The server closed the connection: try again later."},
    {"Network", "The network failed: check the URL and the network, then try again."},
    {"BadUrl", "Check the URL: it must begin with http:// or https://."},
    {"UrlTooLong", "Shorten the URL: it fills the whole setting."},
    {"MissingHelper", "zonaro-fetch.exe is missing beside zonaro.dll or does not start: install the whole zip again."},
    {"HelperFailed", "The download ended unexpectedly: try again."},
    {"InternetOpen", "The system's internet functions do not start: check the system's internet settings."},
    {"ConnectTimeout", "The server does not answer: check the URL, or try again later."},
    {"ReadTimeout", "The server stopped sending: try again later."},
    {"DownloadTimeout", "The download took too long: try again later."},
    {"TooLarge", "The file is larger than a list may be (16 MiB): check the URL."},
    {"Redirect", "The server sends the list on in a loop or away from http(s): check the URL."},
    {"NotHTTP", "The server does not answer in HTTP: check the URL and its port."},
    {"BadLength", "The server sent a broken answer: tell the server's admin."},
    {"Encoding", "The server sent the list compressed: tell the server's admin to send it as it is."},
    {"NotAList", "The server sent something else than a list: check the URL."},
    {"InternetReadFile", "The list was cut off: try again."},
    {"CreateFile", "The copy cannot be stored: check the plugin's folder."},
    {"WriteFile", "The copy cannot be written: check the disk's free space."},
    {"MoveFile", "The copy cannot be replaced: make online.ini writable."},
    {"HTTP 403", "The server or a proxy refused the list: ask the server's or the proxy's admin for access."},
    {"HTTP 404", "The list is not on the server: check the URL."},
    {"HTTP 5", "The server has a fault: try again later, or tell the server's admin."},
    {"HTTP ", "The server did not send the list: check the URL."},
};

// "HTTP 5" and "HTTP " stand for every status they begin; the other words for themselves.
static bool Names(const char* entry, const char* word) {
    size_t n = strlen(entry);
    // An entry shorter than a full "HTTP 404" is a prefix: "HTTP 5" has 6 characters against 8, so
    // "HTTP 503" fits it, while "HTTP 404" itself must match whole.
    bool statusClass = strncmp(entry, "HTTP ", 5) == 0 && n < strlen("HTTP 404");
    return statusClass ? strncmp(word, entry, n) == 0 : strcmp(word, entry) == 0;
}

const char* AdviceFor(const char* word) {
    for (const Advice& a : kAdvice)
        if (Names(a.word, word)) return a.line;
    // Reached by a word without an entry, such as "GivenUp".
    return "Try again later.";
}

// The bounds check lets a caller count up from 0 until it gets null, without knowing the table's
// size.
const char* AdviceWord(int i) {
    return i >= 0 && i < (int)(sizeof kAdvice / sizeof kAdvice[0]) ? kAdvice[i].word : NULL;
}

static bool IsSeparator(char c) { return c == ';' || c == ',' || c == ' ' || c == '\t'; }

static char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// A pattern with '*' against a whole text, in any case.
static bool Matches(const char* pattern, size_t length, const char* text) {
    // The pattern is a piece of the exception list and has no terminator, so length alone says
    // where it ends. A used-up pattern fits only a used-up text.
    if (length == 0) return *text == '\0';
    if (*pattern == '*') {
        // The star is tried against each tail of the text: "*.lan" on "pc.lan" fails at "pc.lan"
        // and "c.lan" and fits at ".lan". The empty tail is tried before giving up, so a star at
        // the end matches nothing as well.
        for (const char* t = text;; ++t) {
            if (Matches(pattern + 1, length - 1, t)) return true;
            if (!*t) return false;
        }
    }
    // The test of *text comes first and stops the recursion from stepping past the terminator.
    return *text && Lower(*pattern) == Lower(*text) && Matches(pattern + 1, length - 1, text + 1);
}

static bool IsLoopback(const char* host) {
    return CompareNoCase(host, "localhost") == 0 || strncmp(host, "127.", 4) == 0 || strcmp(host, "::1") == 0 ||
           strcmp(host, "[::1]") == 0;
}

bool ProxyServes(const char* proxies, const char* bypass, const char* host) {
    if (!proxies || !proxies[0]) return false;
    // Decided after the whole list is read, since "<-loopback>" may stand behind other entries. An
    // entry that matches the host still sends it direct at once.
    bool loopbackGoesDirect = true;
    for (const char* p = bypass ? bypass : ""; *p;) {
        while (IsSeparator(*p)) ++p;
        size_t n = 0;
        while (p[n] && !IsSeparator(p[n])) ++n;
        // Separators at the end of the list leave an entry of no length, which must not be
        // compared.
        if (n == 0) break;
        // The entry runs on into the rest of the list, so its length is checked along with its
        // characters.
        if (n == 11 && strncmp(p, "<-loopback>", 11) == 0) loopbackGoesDirect = false;
        else if (n == 7 && strncmp(p, "<local>", 7) == 0) {
            // The colon test keeps an IPv6 address, which has no dot either, from passing as a
            // local name.
            if (!strchr(host, '.') && !strchr(host, ':')) return false;
        } else if (Matches(p, n, host)) {
            return false;
        }
        p += n;
    }
    return !(loopbackGoesDirect && IsLoopback(host));
}
