// The words a failed download is named by, each with the one line that says what to do, and
// whether the system's proxy serves a host. No Windows API: the helper program and the
// plugin share it, and it is unit-tested natively.
#pragma once
#include <stddef.h>

// The word for a WinINet error code (12xxx) or a Winsock one: proxied when a proxy serves
// the URL's host, connected once the connection to the server (or the proxy) stood.
const char* WordOfInternetError(unsigned long code, bool proxied, bool connected);
// The word for an HTTP status that is a failure ("HTTP 404", or "Proxy" for a proxy's 407)
// into word; returns word.
const char* WordOfStatus(unsigned long status, char* word, size_t size);
// One plain line saying what to do about a failure's word; never null.
const char* AdviceFor(const char* word);
// The i-th word the advice names (from 0; "HTTP 5" and "HTTP " stand for every status they
// begin), null past the last.
const char* AdviceWord(int i);

// Whether a proxy set for the system serves host: proxies is the proxy setting (empty for
// none), bypass its list of exceptions (';', ',' or blanks between entries; '*' a wildcard;
// "<local>" a name without a dot). Loopback names and addresses go direct unless the list
// holds "<-loopback>", as on Windows.
bool ProxyServes(const char* proxies, const char* bypass, const char* host);
