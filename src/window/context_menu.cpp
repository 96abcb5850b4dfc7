// The right-click menu: the switches with their check marks, the zones and the actions, built afresh each time.
#include "window/window.h"

#include "state/plugin_state.h"
#include "window/list_text.h"

static Menu* MakeConfigurationMenu() {
    const Settings& s = gState.settings;
    bool floating = !s.dockedToSlit;
    Menu* menu = MakeMenu("Configuration");
    MakeMenuItem(menu, "Online mode", "@Zonaro ToggleOnlineMode", s.online);
    MakeMenuItem(menu, "12h display (AM/PM)", "@Zonaro Toggle12HourDisplay", s.twelveHourDisplay);
    MakeMenuItem(menu, "Cycle automatically", "@Zonaro ToggleAutoCycle", s.autoCycle);
    if (floating) {
        MakeMenuItem(menu, "Always on top", "@Zonaro ToggleAlwaysOnTop", s.alwaysOnTop);
        MakeMenuItem(menu, "Snap window to edge", "@Zonaro ToggleSnapWindowToEdge", s.snapWindow);
    }
    if (floating && gState.transparencySupported)
        MakeMenuItem(menu, "Transparency", "@Zonaro ToggleTransparency", s.transparency);
    if (gState.slitAvailable)
        MakeMenuItem(menu, "Docked to slit", "@Zonaro ToggleDockedToSlit", s.dockedToSlit);
    return menu;
}

// The check mark goes to the current entry itself, not to every entry of its name. A name
// whose command does not fit is left out: cut, it could choose another zone. The title is
// ANSI text; the command keeps the list's own bytes, so that it finds the entry again.
static Menu* MakeZoneMenu() {
    Menu* menu = MakeMenu("WorldTimes");
    char command[TEXT_SIZE];   // the host copies both during each call
    char title[TEXT_SIZE];
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) {
        if (!JoinPath(command, sizeof command, "@Zonaro ChangeTo ", e->name)) continue;
        MakeMenuItem(menu, ListTextForHost(e->name, title, sizeof title), command, e == gState.list.current);
    }
    return menu;
}

// The menu only offers commands; a choice comes back as a broadcast.
void ShowContextMenu() {
    if (gState.contextMenu) DelMenu(gState.contextMenu);
    gState.contextMenu = MakeMenu("Zonaro");
    MakeSubmenu(gState.contextMenu, MakeConfigurationMenu(), "Configuration");
    if (gState.list.head) MakeSubmenu(gState.contextMenu, MakeZoneMenu(), "WorldTimes");
    if (gState.settings.online)
        MakeMenuItem(gState.contextMenu, "Synchronize...", "@Zonaro Synchronize", false);
    else
        MakeMenuItem(gState.contextMenu, "Edit WorldTimes...", "@Zonaro EditWorldTimes", false);
    MakeMenuItem(gState.contextMenu, "Readme...", "@Zonaro Readme", false);
    MakeMenuItem(gState.contextMenu, "About Zonaro...", "@Zonaro About", false);
    ShowMenu(gState.contextMenu);
}
