// The online list kept current in the background: a check of the server every
// "zonaro.online.refresh:" minutes and once soon after the start, run between two ticks of
// the clock so that the shell never waits for it, and never a box.
#include "window/list_refresh.h"

#include <stdio.h>
#include <string.h>

#include "config/config.h"
#include "config/download.h"
#include "state/plugin_state.h"
#include "state/services.h"
#include "window/tooltip.h"
#include "window/window.h"

RefreshTiming gRefreshTiming = {60000, 2000};

static bool gFirstCheckPending = false;
static DWORD gStartedAt = 0;

// Online, or online in zonaro.rc and only off for this run since a download failed.
static bool Wanted() {
    return gState.settings.online || gState.onlineFellBack;
}

void StartListRefresh() {
    NoteStoredListAge();
    gStartedAt = GetTickCount();
    // A start that has just asked the server (or failed to) waits a whole period.
    gFirstCheckPending = !gState.listDownloadFinished;
}

void StopListRefresh() {
    GiveUpListCheck();
}

static void ReportFailedCheck(const char* word) {
    static char status[TEXT_SIZE];
    snprintf(status, sizeof status, "Zonaro -> List check failed! [%s]", word);
    SendStatusText(status);
}

// A new list is shown as a reload shows it; the first answer after online mode fell back
// for this run brings it back with the list the server confirmed.
static void OnCheckFinished(const Download* d) {
    if (d->failure) {
        ReportFailedCheck(d->failure);
        RefreshGlanceTip();
        return;
    }
    bool back = gState.onlineFellBack && !gState.settings.online;
    if (back) {
        gState.settings.online = true;
        gState.onlineFellBack = false;
    }
    if (d->stored || back) {
        ReloadWorldTimes();
    } else {
        RefreshGlanceTip();
    }
}

static bool CheckDue(DWORD now) {
    if (gFirstCheckPending) return now - gStartedAt >= gRefreshTiming.firstCheckMs;
    DWORD period = (DWORD)gState.settings.refreshMinutes * gRefreshTiming.minuteMs;
    DWORD since = gState.listDownloadFinished ? gState.lastListDownload : gStartedAt;
    return now - since >= period;
}

void TickListRefresh() {
    if (ListCheckRunning()) {
        const Download* finished = PollListCheck();
        if (finished) OnCheckFinished(finished);
        return;
    }
    if (gState.settings.refreshMinutes <= 0 || !Wanted() || !CheckDue(GetTickCount())) return;
    gFirstCheckPending = false;
    StartListCheck();
}
