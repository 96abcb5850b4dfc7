// zonaro-fetch.exe: the program the plugin starts beside itself for each download. It makes
// the request through WinINet, writes the body into the file the plugin opened, and tells
// the plugin each step on a pipe; the plugin keeps the bounds and ends this process when it
// gives up, so that the system closes exactly the sockets this process opened.
//
// Usage: zonaro-fetch.exe PID PIPE FILE STOP MAXBYTES STEPMS URL INM IMS, where PIPE, FILE
// and STOP (an event) are handles in process PID (the plugin's) that this process duplicates
// for itself, and URL, INM (If-None-Match) and IMS (If-Modified-Since) are hex, "-" for an
// empty one.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/text.h"
#include "fetch/fetch_events.h"

static HANDLE gPipe = INVALID_HANDLE_VALUE;

void SendEvent(const char* name, const char* value) {
    char line[TEXT_SIZE + 64];
    int n = snprintf(line, sizeof line, "%s%s%s\n", name, value ? " " : "", value ? value : "");
    if (n < 0 || n >= (int)sizeof line) return;
    DWORD written = 0;
    WriteFile(gPipe, line, (DWORD)n, &written, NULL);
}

void Finish(const char* outcome, const char* word) {
    char text[96];
    snprintf(text, sizeof text, "%s%s%s", outcome, word ? " " : "", word ? word : "");
    SendEvent("end", text);
    TerminateProcess(GetCurrentProcess(), 0);
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes hex text in place; "-" is the empty text. False for anything else.
static bool FromHex(char* text) {
    if (strcmp(text, "-") == 0) {
        text[0] = '\0';
        return true;
    }
    size_t n = strlen(text), out = 0;
    if (n % 2) return false;
    for (size_t i = 0; i < n; i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        text[out++] = (char)(hi * 16 + lo);
    }
    text[out] = '\0';
    return true;
}

// A handle of the plugin's process made this process's own.
static HANDLE Take(HANDLE plugin, const char* value) {
    HANDLE mine = NULL;
    HANDLE theirs = (HANDLE)(ULONG_PTR)_strtoui64(value, NULL, 10);
    if (!DuplicateHandle(plugin, theirs, GetCurrentProcess(), &mine, 0, FALSE, DUPLICATE_SAME_ACCESS)) return NULL;
    return mine;
}

struct Watch {
    HANDLE waitOn[2];   // the plugin's stop event, the plugin's process
    DWORD lifetimeMs;
};

// Ends this process from inside when the plugin gives up, ends, or the longest download has
// passed. Under Wine a thread of WinINet's that spins on an endless header outlives the
// plugin's TerminateProcess; the process's own end leaves no thread of it behind.
static DWORD WINAPI WatchThePlugin(LPVOID arg) {
    Watch* w = (Watch*)arg;
    WaitForMultipleObjects(2, w->waitOn, FALSE, w->lifetimeMs);
    TerminateProcess(GetCurrentProcess(), 1);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 10) return 2;
    static Watch watch;
    HANDLE plugin = OpenProcess(PROCESS_DUP_HANDLE | SYNCHRONIZE, FALSE, strtoul(argv[1], NULL, 10));
    if (!plugin) return 2;
    gPipe = Take(plugin, argv[2]);
    HANDLE file = Take(plugin, argv[3]);
    watch.waitOn[0] = Take(plugin, argv[4]);
    watch.waitOn[1] = plugin;
    if (!gPipe || !watch.waitOn[0]) return 2;
    FetchOrder order;
    order.maxBytes = _strtoui64(argv[5], NULL, 10);
    order.stepMs = strtoul(argv[6], NULL, 10);
    watch.lifetimeMs = order.stepMs;
    HANDLE watcher = CreateThread(NULL, 0, WatchThePlugin, &watch, 0, NULL);
    if (!watcher) return 2;
    CloseHandle(watcher);
    if (!file) Finish("fail", "CreateFile");
    order.file = file;
    if (!FromHex(argv[7]) || !FromHex(argv[8]) || !FromHex(argv[9])) Finish("fail", "BadUrl");
    order.url = argv[7];
    order.ifNoneMatch = argv[8];
    order.ifModifiedSince = argv[9];
    Fetch(&order);
    return 0;
}
