// Reloading the whole list while the plugin runs, with the chain guarded from the window's
// handlers until the new one is complete.
#include "window/window.h"

#include "config/config.h"
#include "state/services.h"
#include "state/plugin_state.h"
#include "window/tooltip.h"

// An error box shown by a download inside the reload runs its own message loop; a command
// arriving through it must not start a second reload over the half-built chain.
static bool gReloading = false;

void ReloadWorldTimes() {
    if (gReloading) return;
    gReloading = true;
    gState.listEmpty = true;
    if (gState.list.current) {
        SaveSelectedName(gState.list.current->name);
        CopyText(gState.selectedName, sizeof gState.selectedName, gState.list.current->name);
    }
    ClearList(&gState.list);
    if (LoadWorldTimes()) {
        SelectZone(RememberedEntry());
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
