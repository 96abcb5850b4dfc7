// Ports of the loopback server beside the test program, and its bodies.
#include "tests/win/support/loopback_server.h"

#include <winsock2.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

// Gives tests the address of the loopback server, the bodies to expect from it, and its own
// account of what it was asked. Ports and the certificate's path come from environment variables,
// read anew on each call. URLs and control requests both take their port from LoopbackPort, so
// without the variable the port is 0, the connection fails, and callers get empty text or counts
// of -1.
int LoopbackPort(const char* which) {
    char name[64], value[32];
    snprintf(name, sizeof name, "ZONARO_%s_PORT", which);
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // When the buffer is too small the call returns the size needed, and the buffer's content is
    // not usable.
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
    static const char kLine[] = "*WorldTime pattern + 1 EU\r\n";
    std::string bytes(n, '\0');
    // Past the 27 bytes of the line, i * 31 alone would repeat every 256 bytes; the two divisions
    // shift it, so a misplaced block shows. Byte 27 is 837 & 0xFF = 69, and byte 16384 is 0 + 7 +
    // 65 = 72.
    for (size_t i = 0; i < n; ++i)
        bytes[i] = i < sizeof kLine - 1 ? kLine[i] : (char)(((i * 31) + (i / 16384) * 7 + (i / 251)) & 0xFF);
    return bytes;
}

std::string QueryEscape(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a byte above 0x7F as a negative char would index hex out of its range;
    // 0xC3 becomes "%C3".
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

// The body of the answer to a GET of path on the plain port, over a socket of the test's own.
static std::string AskServer(const char* path) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return "";
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons((u_short)LoopbackPort("HTTP"));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (s != INVALID_SOCKET && connect(s, (sockaddr*)&server, sizeof server) == 0) {
        char request[128];
        // Under HTTP/1.0 the server closes the connection after its answer, which ends the recv
        // loop below.
        int n = snprintf(request, sizeof request, "GET %s HTTP/1.0\r\n\r\n", path);
        send(s, request, n, 0);
        char buffer[512];
        int got;
        while ((got = recv(s, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, got);
    }
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? "" : answer.substr(body + 4);
}

ServerCounts LoopbackCounts() {
    // An empty answer makes sscanf store nothing, so the -1s stay and ExpectNothingMore can tell a
    // silent server from one with no requests.
    ServerCounts counts = {-1, -1, -1};
    std::string answer = AskServer("/counts");
    sscanf(answer.c_str(), "%lld %lld %lld", &counts.requests, &counts.bytes, &counts.open);
    return counts;
}

std::string LoopbackLastRequest() { return AskServer("/last-request"); }

void LoopbackOpenLate() { AskServer("/open-late"); }

std::string LoopbackCertificate() {
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ZONARO_HTTPS_CERT", path, sizeof path);
    if (n == 0 || n >= sizeof path) return "";
    FILE* f = fopen(path, "rb");
    if (!f) return "";
    std::string pem;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) pem.append(buffer, got);
    fclose(f);
    return pem;
}
