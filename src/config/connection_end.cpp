// Ending the connection of a request given up on while a worker of WinINet's still uses it:
// closing WinINet's handles does not stop that worker (Wine's goes on reading an endless
// header, or a trickling body, for as long as the server sends), shutting its socket does.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wininet.h>
#include <string.h>

#include "config/web_request.h"

// Only under Wine, whose WinINet names no socket for a request, are the process's sockets
// looked through; elsewhere the request's own socket is shut.
static bool UnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

enum { LAST_HANDLE = 0x10000 };

static bool IsSocket(SOCKET s) {
    int type = 0, length = sizeof type;
    return getsockopt(s, SOL_SOCKET, SO_TYPE, (char*)&type, &length) == 0;
}

static int PeerPort(SOCKET s) {
    sockaddr_storage peer;
    int length = sizeof peer;
    if (getpeername(s, (sockaddr*)&peer, &length) != 0) return -1;
    if (peer.ss_family == AF_INET) return ntohs(((sockaddr_in*)&peer)->sin_port);
    if (peer.ss_family == AF_INET6) return ntohs(((sockaddr_in6*)&peer)->sin6_port);
    return -1;
}

void NoteSockets(SocketNote* note) {
    note->count = 0;
    note->complete = false;
    WSADATA data;
    if (!UnderWine() || WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    bool room = true;
    for (ULONG_PTR h = 4; room && h < LAST_HANDLE; h += 4) {
        if (!IsSocket((SOCKET)h)) continue;
        room = note->count < MAX_NOTED_SOCKETS;
        if (room) note->sockets[note->count++] = (SOCKET)h;
    }
    note->complete = room;
    WSACleanup();
}

static bool Noted(const SocketNote* note, SOCKET s) {
    for (int i = 0; i < note->count; ++i)
        if (note->sockets[i] == s) return true;
    return false;
}

void EndConnection(HINTERNET url, int port, const SocketNote* before) {
    INTERNET_DIAGNOSTIC_SOCKET_INFO info;
    DWORD length = sizeof info;
    memset(&info, 0, sizeof info);
    bool named = InternetQueryOptionA(url, INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO, &info, &length) &&
                 info.Socket && (SOCKET)info.Socket != INVALID_SOCKET;
    // Under Wine a socket to the server's port that came while the request ran is its own;
    // with the note incomplete, nothing is shut that could be another's.
    if (!named && !before->complete) return;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    if (named) {
        shutdown((SOCKET)info.Socket, SD_BOTH);
    } else {
        for (ULONG_PTR h = 4; h < LAST_HANDLE; h += 4) {
            SOCKET s = (SOCKET)h;
            if (!Noted(before, s) && IsSocket(s) && PeerPort(s) == port) shutdown(s, SD_BOTH);
        }
    }
    WSACleanup();
}
