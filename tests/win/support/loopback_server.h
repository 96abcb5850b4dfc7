// The loopback HTTP(S) server that scripts/with-loopback-server.sh runs beside a test
// program, and the bodies it makes.
#pragma once
#include <stddef.h>
#include <string>

// The port named by ZONARO_<which>_PORT (which: HTTP, HTTPS, CLOSED, SILENT); 0 without one.
int LoopbackPort(const char* which);
// "http://127.0.0.1:PORT/online.ini?QUERY" on the plain port (or the TLS one, https).
std::string LoopbackUrl(const std::string& query, bool https = false);
// The server's gen=N body.
std::string PatternBytes(size_t n);
// Escapes a text for a query value.
std::string QueryEscape(const std::string& text);
