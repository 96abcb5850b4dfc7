// Synchronizing the shared online list: one bounded download, waited for here, stored over
// the old copy only when a whole 2xx body has arrived, and the outcome told to the user.

#include "config/config.h"
#include "config/download.h"
#include "config/list_validators.h"
#include "state/services.h"
#include "state/plugin_state.h"

bool SynchronizeOnline() {
    ListValidators sent;
    PrepareListDownload(&sent);   // the settings read afresh, a check running given up
    SendStatusText("Zonaro -> Synchronizing...");
    Download download;
    StartDownload(&download, gState.settings.onlineUrl, sent.etag, sent.lastModified);
    while (!AwaitDownload(&download, 50)) {
    }
    FinishListDownload(&download, &sent);
    // The helper has ended, and every handle of the download is closed, before any box.
    if (download.failure) {
        static char text[TEXT_SIZE];
        DownloadFailureText(&download, text, sizeof text);
        ShowOwnedErrorBox(gState.hostWindow, text);
        return false;
    }
    SendStatusText("Zonaro -> Synchronization complete!");
    return true;
}
