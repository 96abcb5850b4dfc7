// Every download of the online list begins and ends here, one at a time: the settings read
// afresh, the copy's validators sent, the server's answer recorded (the validators, when the
// list was last confirmed, since when the server fails), and the background check that runs
// between two ticks of the clock without ever waiting for the server.
#include "config/config.h"

#include <string.h>
#include <time.h>

#include "config/download.h"
#include "config/list_store.h"
#include "config/stored_validators.h"
#include "state/plugin_state.h"

static Download gCheck;             // the background check's download
static bool gChecking = false;      // gCheck runs
static ListValidators gCheckSent;   // what it asked with
static bool gInForeground = false;  // a download that is waited for runs

// Any check running gives way: the download about to start takes its place.
void PrepareListDownload(ListValidators* sent) {
    GiveUpListCheck();
    ReadOnlineSettingsAfresh();
    char copy[PATH_SIZE];
    if (!ListCopyPath(copy) || !ReadStoredValidators(copy, sent)) memset(sent, 0, sizeof *sent);
    gInForeground = true;
}

// The copy the download replaced or kept: its record is written anew for what it is now on
// disk; a failure leaves copy and record as they were.
void FinishListDownload(const Download* d, const ListValidators* sent) {
    gInForeground = false;
    gState.listDownloadFinished = true;
    gState.lastListDownload = GetTickCount();
    long long now = (long long)time(NULL);
    if (d->failure) {
        if (!gState.listFailingSince) gState.listFailingSince = now;
        return;
    }
    gState.listFailingSince = 0;
    gState.listCheckedAt = now;
    const char* copy = d->store.target;
    if (!copy[0]) return;
    if (d->notModified) {
        // A 304 may name the validators anew; else those that were sent still hold.
        StoreValidators(copy, d->etag[0] ? d->etag : sent->etag, d->lastModified[0] ? d->lastModified : sent->lastModified,
                        now);
    } else if (d->stored) {
        StoreValidators(copy, d->etag, d->lastModified, now);
    }
}

bool ListCheckRunning() {
    return gChecking;
}

bool StartListCheck() {
    if (gChecking || gInForeground) return false;
    PrepareListDownload(&gCheckSent);
    gInForeground = false;
    StartDownload(&gCheck, gState.settings.onlineUrl, gCheckSent.etag, gCheckSent.lastModified);
    gChecking = true;
    return true;
}

const Download* PollListCheck() {
    if (!gChecking || !PollDownload(&gCheck)) return NULL;
    gChecking = false;
    FinishListDownload(&gCheck, &gCheckSent);
    return &gCheck;
}

// A check given up is no answer of the server's: nothing is recorded of it.
void GiveUpListCheck() {
    if (!gChecking) return;
    GiveUpDownload(&gCheck);
    gChecking = false;
}

void NoteStoredListAge() {
    char copy[PATH_SIZE];
    ListValidators v;
    if (gState.listCheckedAt == 0 && ListCopyPath(copy) && ReadStoredValidators(copy, &v))
        gState.listCheckedAt = v.checked;
}
