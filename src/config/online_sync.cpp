// Synchronizing the shared online list: one bounded download, waited for here, stored over
// the old copy only when a whole 2xx body has arrived, and the outcome told to the user.

#include "config/config.h"
#include "config/download.h"
#include "state/services.h"
#include "state/plugin_state.h"

bool SynchronizeOnline() {
    ReadOnlineSettingsAfresh();
    SendStatusText("Zonaro -> Synchronizing...");
    Download download;
    StartDownload(&download, gState.settings.onlineUrl, NULL, NULL);
    while (!AwaitDownload(&download, 50)) {
    }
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
