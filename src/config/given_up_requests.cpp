// Requests given up while a worker of WinINet's still held them (Wine's goes on with a
// connection the server never accepts until the system gives up on it, minutes later):
// their records are freed once the closing notice has come, at a later download or when
// the plugin stops. A closing notice comes within a moment otherwise.
#include <windows.h>

#include "config/download_bounds.h"
#include "config/web_request.h"

enum { SETTLE_MS = 250, STOP_SETTLE_MS = 1000 };
static Transfer* gGivenUp;
static bool gPinned;

// Frees the records whose closing notice comes within wait milliseconds.
static void SettleGivenUp(DWORD wait) {
    DWORD until = Now() + wait;
    for (Transfer** link = &gGivenUp; *link;) {
        Transfer* t = *link;
        if (Await(t, CLOSED, until)) {
            *link = t->next;
            FreeTransfer(t);
        } else {
            link = &t->next;
        }
    }
}

void LetGoOfRequest(HINTERNET url, Transfer* t, bool notified) {
    if (url) InternetCloseHandle(url);
    SettleGivenUp(0);
    if (!notified || Await(t, CLOSED, Now() + SETTLE_MS)) {
        FreeTransfer(t);
        return;
    }
    t->next = gGivenUp;
    gGivenUp = t;
}

int UnsettledDownloads() {
    int held = 0;
    for (Transfer* t = gGivenUp; t; t = t->next) held++;
    return held;
}

// Keeps this module, which holds the status callback, loaded for good: a worker that still
// holds a request will call back into it, and into WinINet, which it keeps loaded in turn.
static bool PinThisModule() {
    HMODULE module = NULL;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              (LPCSTR)&PinThisModule, &module) != 0;
}

void SettleDownloads() {
    SettleGivenUp(STOP_SETTLE_MS);
    if (gGivenUp && !gPinned) gPinned = PinThisModule();
}

bool DownloadsPinnedTheModule() { return gPinned; }
