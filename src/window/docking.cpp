// Docking the window into the host's slit and taking it back to its saved floating position.
#include "window/window.h"

#include "plugin/plugin.h"
#include "plugin/plugin_state.h"

#include <stdio.h>

// Without a settings file nothing is saved, so the floating position in memory is the one
// docking would have saved; it is kept rather than read from another file.
static bool HasSettingsFile() {
    return gState.rcPath[0] != '\0';
}

static void Dock() {
    if (HasSettingsFile()) {
        WriteInt(gState.rcPath, "zonaro.x:", gState.settings.x);
        WriteInt(gState.rcPath, "zonaro.y:", gState.settings.y);
    }
    gState.settings.dockedToSlit = true;
    // A translucent window inside the slit would show the desktop through the slit.
    if (gState.settings.transparency) SetTransparency(gState.pluginWindow, 255);
    SendMessageA(gState.slitWindow, SLIT_ADD, 0, (LPARAM)gState.pluginWindow);
}

static void Undock() {
    SendMessageA(gState.slitWindow, SLIT_REMOVE, 0, (LPARAM)gState.pluginWindow);
    gState.settings.dockedToSlit = false;
    if (HasSettingsFile()) {
        // A coordinate missing from the file becomes 1; Relayout then pulls it onto the screen.
        gState.settings.x = ReadInt(gState.rcPath, "zonaro.x:", 1);
        gState.settings.y = ReadInt(gState.rcPath, "zonaro.y:", 1);
    }
    Relayout();
    if (gState.settings.transparency)
        SetTransparency(gState.pluginWindow, (BYTE)(gState.settings.transparencyAlpha & 0xFF));
}

void ToggleDocking() {
    if (gState.settings.dockedToSlit)
        Undock();
    else
        Dock();
    bool docked = gState.settings.dockedToSlit;
    if (HasSettingsFile()) WriteBool(gState.rcPath, "zonaro.dockedtoslit:", docked);
    static char status[TEXT_SIZE];
    snprintf(status, sizeof status, "%s",
             docked ? "Zonaro -> Docked! (slit mode)" : "Zonaro -> Undocked! (plugin mode)");
    SendStatusText(status);
}
