// neighbour.dll: a second plugin for Quarn.exe that holds connections of its own while zonaro.dll
// downloads beside it: to the loopback server's plain port on 127.0.0.1 and on [::1] (the same
// port number), and through the proxy. Each receives a body that trickles for minutes; at its
// stop it writes, one line each, how many bytes arrived and how the connection ended, into the
// file named by ZONARO_NEIGHBOUR_LOG.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { CONNECTIONS = 3 };

struct Held {
    const char* name;
    SOCKET s;
    long long bytes;
    int error;        // the Winsock error that ended it, 0 while it stands
    bool closed;      // the other side ended it
};

static Held gHeld[CONNECTIONS] = {{"127.0.0.1", INVALID_SOCKET, 0, 0, false},
                                   {"[::1]", INVALID_SOCKET, 0, 0, false},
                                   {"proxy", INVALID_SOCKET, 0, 0, false}};
static HANDLE gThread;
static volatile LONG gStop;

static int Port(const char* name) {
    char value[16];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n == 0 || n >= sizeof value ? 0 : atoi(value);
}

// A connection to the loopback address of the family, the request sent.
static SOCKET Connect(int family, int port, const char* request) {
    if (!port) return INVALID_SOCKET;
    sockaddr_storage to = {};
    int length;
    if (family == AF_INET6) {
        sockaddr_in6* a = (sockaddr_in6*)&to;
        a->sin6_family = AF_INET6;
        a->sin6_port = htons((u_short)port);
        a->sin6_addr.s6_addr[15] = 1;   // ::1
        length = sizeof *a;
    } else {
        sockaddr_in* a = (sockaddr_in*)&to;
        a->sin_family = AF_INET;
        a->sin_port = htons((u_short)port);
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *a;
    }
    SOCKET s = socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    if (connect(s, (sockaddr*)&to, length) != 0 || send(s, request, (int)strlen(request), 0) <= 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

static DWORD WINAPI Hold(LPVOID) {
    int http = Port("ZONARO_HTTP_PORT"), proxy = Port("ZONARO_PROXY_PORT");
    char direct[256], proxied[256];
    const char query[] = "/online.ini?gen=1000000&trickle=50&piece=100";
    snprintf(direct, sizeof direct, "GET %s HTTP/1.0\r\n\r\n", query);
    snprintf(proxied, sizeof proxied, "GET http://127.0.0.1:%d%s HTTP/1.0\r\n\r\n", http, query);
    gHeld[0].s = Connect(AF_INET, http, direct);
    gHeld[1].s = Connect(AF_INET6, Port("ZONARO_HTTP6_PORT"), direct);
    gHeld[2].s = Connect(AF_INET, proxy, proxied);
    while (!gStop) {
        fd_set readable;
        FD_ZERO(&readable);
        for (Held& h : gHeld)
            if (h.s != INVALID_SOCKET && !h.error && !h.closed) FD_SET(h.s, &readable);
        if (readable.fd_count == 0) {
            Sleep(50);
            continue;
        }
        timeval wait = {0, 50000};
        if (select(0, &readable, NULL, NULL, &wait) <= 0) continue;
        for (Held& h : gHeld) {
            if (h.s == INVALID_SOCKET || !FD_ISSET(h.s, &readable)) continue;
            char buffer[4096];
            int got = recv(h.s, buffer, sizeof buffer, 0);
            if (got > 0) h.bytes += got;
            else if (got == 0) h.closed = true;
            else h.error = WSAGetLastError();
        }
    }
    return 0;
}

extern "C" __declspec(dllexport) const char* pluginInfo(int) { return "neighbour"; }


extern "C" __declspec(dllexport) int beginPlugin(HINSTANCE) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
    gThread = CreateThread(NULL, 0, Hold, NULL, 0, NULL);
    return gThread ? 0 : 1;
}

extern "C" __declspec(dllexport) void endPlugin(HINSTANCE) {
    InterlockedExchange(&gStop, 1);
    WaitForSingleObject(gThread, 5000);
    CloseHandle(gThread);
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ZONARO_NEIGHBOUR_LOG", path, sizeof path);
    FILE* f = n && n < sizeof path ? fopen(path, "w") : NULL;
    for (Held& h : gHeld) {
        if (f) fprintf(f, "%s %s bytes=%lld error=%d closed=%d\n", h.name, h.s == INVALID_SOCKET ? "none" : "held",
                       h.bytes, h.error, h.closed ? 1 : 0);
        if (h.s != INVALID_SOCKET) closesocket(h.s);
    }
    if (f) fclose(f);
    WSACleanup();
}
