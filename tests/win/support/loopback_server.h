// The loopback HTTP(S) server that scripts/with-loopback-server.sh runs beside a test
// program, and the bodies it makes.
#pragma once
#include <stddef.h>
#include <string>

// The port named by ZONARO_<which>_PORT (which: HTTP, HTTPS, CLOSED, SILENT, TUNNEL, LATE); 0 without one.
int LoopbackPort(const char* which);
// "http://127.0.0.1:PORT/online.ini?QUERY" on the plain port (or the TLS one, https).
std::string LoopbackUrl(const std::string& query, bool https = false);
// The server's gen=N body: a line the list accepts, then bytes of a pattern (cut to N).
std::string PatternBytes(size_t n);
// Escapes a text for a query value.
std::string QueryEscape(const std::string& text);

// What the server has been asked and has sent so far (its /counts), over a socket of the
// test's own; {-1, -1} when it cannot be asked.
struct ServerCounts {
    long long requests;
    long long bytes;
    long long open;   // requests still being answered: their connection still stands
    bool operator==(const ServerCounts& o) const { return requests == o.requests && bytes == o.bytes; }
};
ServerCounts LoopbackCounts();
// The request line and header lines of the last request the server counted.
std::string LoopbackLastRequest();
// Lets the late port's connections through from now on.
void LoopbackOpenLate();
// The TLS port's certificate, PEM, as the server wrote it; empty without one.
std::string LoopbackCertificate();
