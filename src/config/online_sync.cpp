// Synchronizing the shared online list: one bounded download, stored over the old copy only
// when a whole 2xx body has arrived, and the outcome told to the user.

#include <stdio.h>
#include <string.h>

#include "config/config.h"
#include "config/list_store.h"
#include "config/web_request.h"
#include "state/services.h"
#include "state/plugin_state.h"

// Streams the body into the temporary file and moves it over the old copy once it is whole.
static const char* StoreBody(WebRequest* request) {
    ListStore store;
    const char* failure = OpenListStore(&store);
    DWORD got = 1;
    while (!failure && got) {
        failure = ReadWebRequest(request, &got);
        if (!failure && got) failure = WriteListStore(&store, request->chunk, got);
    }
    if (!failure) failure = ReplaceList(&store, request->received == 0);
    DiscardListStore(&store);
    return failure;
}

enum { SHOWN_URL_CHARS = 200 };

// The failure box, naming the URL on a line of its own (the start of a long one), or the
// completion in the status area.
static bool Report(const char* failure, const char* url) {
    if (failure) {
        static char text[TEXT_SIZE];
        bool whole = strlen(url) <= SHOWN_URL_CHARS;
        snprintf(text, sizeof text, "Synchronization failed! [%s]   \n%.*s%s", failure, (int)SHOWN_URL_CHARS, url,
                 whole ? "" : "...");
        ShowOwnedErrorBox(gState.hostWindow, text);
        return false;
    }
    SendStatusText("Zonaro -> Synchronization complete!");
    return true;
}

bool SynchronizeOnline() {
    ReadOnlineSettingsAfresh();
    SendStatusText("Zonaro -> Synchronizing...");
    WebRequest request;
    const char* failure = OpenWebRequest(&request, gState.settings.onlineUrl);
    if (!failure) failure = StoreBody(&request);
    CloseWebRequest(&request);   // every handle closed before any box is shown
    return Report(failure, gState.settings.onlineUrl);
}
