// Reloading the whole list while the plugin runs, with the chain guarded from the window's
// handlers until the new one is complete.
#include "window/window.h"

#include "config/config.h"
#include "state/services.h"
#include "state/plugin_state.h"
#include "window/tooltip.h"

// An error box shown by a download inside the reload runs its own message loop; a command
// arriving through it, or a look of the watcher, must not start a second reload over the
// half-built chain.
static bool gReloading = false;

// fresh, when given, is the chain already read (the watcher's); else the list of the current
// mode is loaded as a start loads it.
static void Reload(WorldTimeList* fresh) {
    gReloading = true;
    gState.listEmpty = true;
    if (const char* chosen = ChosenZoneName()) {
        SaveSelectedName(chosen);
        CopyText(gState.selectedName, sizeof gState.selectedName, chosen);
    }
    ClearList(&gState.list);
    bool found;
    if (fresh) {
        gState.list = *fresh;
        found = gState.list.head != NULL;
    } else {
        found = LoadWorldTimes();
    }
    if (found) {
        SelectRememberedZone();
        gState.forceRefresh = true;
        UpdateClockAndTip();
        Relayout();
        if (Docked()) SendMessageA(gState.slitWindow, SLIT_UPDATE, 0, 0);
        Repaint();
        gState.listEmpty = false;
    } else {
        // Left empty: "[empty]" is shown, the timers stay idle and the remembered name waits
        // for a later reload that finds it.
        Relayout();
        Repaint();
    }
    gReloading = false;
}

void ReloadWorldTimes() {
    if (!gReloading) Reload(NULL);
}

// Never a download, a switch of mode or an example list: a file the watcher cannot read
// leaves everything as it is.
void ReloadChangedList() {
    if (gReloading) return;
    WorldTimeList fresh = {NULL, NULL, NULL};
    if (ReadListInUse(&fresh)) Reload(&fresh);
}
