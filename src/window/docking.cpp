// Docking the window into the host's slit and taking it back to its saved floating position.
#include "window/window.h"

#include "config/config.h"
#include "state/services.h"
#include "state/plugin_state.h"

#include <stdio.h>

bool Docked() {
    return gState.settings.dockedToSlit;
}

static void Dock() {
    SavePosition();
    gState.settings.dockedToSlit = true;
    // A translucent window inside the slit would show the desktop through the slit.
    if (gState.settings.transparency) SetTransparency(gState.pluginWindow, 255);
    SendMessageA(gState.slitWindow, SLIT_ADD, 0, (LPARAM)gState.pluginWindow);
}

static void Undock() {
    SendMessageA(gState.slitWindow, SLIT_REMOVE, 0, (LPARAM)gState.pluginWindow);
    gState.settings.dockedToSlit = false;
    RestoreSavedPosition();
    Relayout();
    if (gState.settings.transparency)
        SetTransparency(gState.pluginWindow, (BYTE)(gState.settings.transparencyAlpha & 0xFF));
}

void ToggleDocking() {
    if (Docked())
        Undock();
    else
        Dock();
    bool docked = Docked();
    SaveSwitch(SWITCH_DOCKED_TO_SLIT, docked);
    static char status[TEXT_SIZE];
    snprintf(status, sizeof status, "%s",
             docked ? "Zonaro -> Docked! (slit mode)" : "Zonaro -> Undocked! (plugin mode)");
    SendStatusText(status);
}
