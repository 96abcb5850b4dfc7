// Ports of the loopback server beside the test program, and its bodies.
#include "tests/win/support/loopback_server.h"

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int LoopbackPort(const char* which) {
    char name[64], value[32];
    snprintf(name, sizeof name, "ZONARO_%s_PORT", which);
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    if (n == 0 || n >= sizeof value) return 0;
    return atoi(value);
}

std::string LoopbackUrl(const std::string& query, bool https) {
    char base[96];
    snprintf(base, sizeof base, "%s://127.0.0.1:%d/online.ini?", https ? "https" : "http",
             LoopbackPort(https ? "HTTPS" : "HTTP"));
    return base + query;
}

std::string PatternBytes(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = (char)(((i * 31) + (i / 16384) * 7 + (i / 251)) & 0xFF);
    return bytes;
}

std::string QueryEscape(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.') {
            out += (char)ch;
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}
