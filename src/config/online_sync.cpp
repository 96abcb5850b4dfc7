// Synchronizing the shared online list: one bounded download, stored over the old copy only
// when a whole 2xx body has arrived, and the outcome told to the user.
#include "config/online_sync.h"

#include <stdio.h>

#include "config/config.h"
#include "config/list_store.h"
#include "config/web_request.h"
#include "plugin/plugin.h"
#include "plugin/plugin_state.h"

// Streams the body into the temporary file and moves it over the old copy once it is whole.
static const char* StoreBody(WebRequest* request) {
    ListStore store;
    const char* failure = OpenListStore(&store);
    DWORD got = 1;
    while (!failure && got) {
        failure = ReadWebRequest(request, &got);
        if (!failure && got) failure = WriteListStore(&store, request->chunk, got);
    }
    if (!failure) failure = ReplaceList(&store);
    DiscardListStore(&store);
    return failure;
}

// The failure box, or the completion in the status area.
static bool Report(const char* failure) {
    if (failure) {
        static char text[TEXT_SIZE];
        snprintf(text, sizeof text, "Synchronization failed! [%s]   ", failure);
        ShowOwnedErrorBox(gState.hostWindow, text);
        return false;
    }
    SendStatusText("Zonaro -> Synchronization complete!");
    return true;
}

bool SynchronizeOnline() {
    SendStatusText("Zonaro -> Synchronizing...");
    WebRequest request;
    const char* failure = OpenWebRequest(&request, gState.settings.onlineUrl);
    if (!failure) failure = StoreBody(&request);
    CloseWebRequest(&request);   // every handle closed before any box is shown
    return Report(failure);
}
