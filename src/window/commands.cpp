// The "@Zonaro" commands and the host's show and hide requests, as they arrive in broadcasts.
#include "window/window.h"

#include "clock/tz_zone.h"
#include "config/config.h"
#include "state/services.h"
#include "state/plugin_state.h"
#include "window/broadcast_text.h"
#include "window/list_text.h"
#include "window/tooltip.h"

#include <stdio.h>

// Every toggle ends alike: the value in memory after its effect is written, then announced.
// Each kind of status text has a buffer of its own, passed in as status.
static void FinishToggle(SettingSwitch which, bool value, char (&status)[TEXT_SIZE], const char* format) {
    SaveSwitch(which, value);
    snprintf(status, sizeof status, format, value ? "enabled" : "disabled");
    SendStatusText(status);
}

static void ShowPlugin() {
    ShowWindow(gState.pluginWindow, SW_SHOW);
    InvalidateRect(gState.pluginWindow, NULL, TRUE);
}

static void HidePlugin() {
    ShowWindow(gState.pluginWindow, SW_HIDE);
}

// The entry keeps the spelling of the list; the argument keeps the spelling of the sender.
static void ChangeTo(const char* name) {
    if (!gState.list.head) return;
    WorldTimeEntry* found = FindEntry(&gState.list, name);
    if (!found) {
        static char notFound[TEXT_SIZE];
        char shown[TEXT_SIZE];
        snprintf(notFound, sizeof notFound, "Zonaro -> Could not find \"%s\"!",
                 ListTextForHost(name, shown, sizeof shown));
        SendStatusText(notFound);
        return;
    }
    ChooseZone(found);
    SaveSelectedName(found->name);
    static char selected[TEXT_SIZE];
    char shown[TEXT_SIZE];
    snprintf(selected, sizeof selected, "Zonaro -> %s selected!",
             ListTextForHost(found->name, shown, sizeof shown));
    SendStatusText(selected);
}

// The reload may switch online mode off again when it cannot get the online list.
static void ToggleOnlineMode() {
    gState.settings.online = !gState.settings.online;
    ReloadWorldTimes();
    gState.onlineFellBack = false;   // what the command leaves is what zonaro.rc keeps
    static char status[TEXT_SIZE];
    FinishToggle(SWITCH_ONLINE, gState.settings.online, status, "Zonaro -> Online mode %s!");
}

static void Toggle12HourDisplay() {
    gState.settings.twelveHourDisplay = !gState.settings.twelveHourDisplay;
    gState.forceRefresh = true;
    UpdateClockAndTip();
    Repaint();
    static char status[TEXT_SIZE];
    FinishToggle(SWITCH_TWELVE_HOUR_DISPLAY, gState.settings.twelveHourDisplay, status,
                 "Zonaro -> 12 hour display %s!");
}

// A cycle timer that cannot be started leaves auto-cycle off and unwritten.
static void ToggleAutoCycle() {
    if (gState.settings.autoCycle) {
        KillTimer(gState.pluginWindow, CYCLE_TIMER);
        gState.settings.autoCycle = false;
    } else {
        if (!StartCycleTimer()) return;
        gState.settings.autoCycle = true;
    }
    static char status[TEXT_SIZE];
    FinishToggle(SWITCH_AUTO_CYCLE, gState.settings.autoCycle, status, "Zonaro -> AutoCycle %s!");
}

static void ToggleAlwaysOnTop() {
    bool onTop = !gState.settings.alwaysOnTop;
    SetWindowPos(gState.pluginWindow, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    gState.settings.alwaysOnTop = onTop;
    static char status[TEXT_SIZE];
    FinishToggle(SWITCH_ALWAYS_ON_TOP, onTop, status, "Zonaro -> Always on top %s!");
}

// Takes effect from the next move of the window.
static void ToggleSnapWindowToEdge() {
    gState.settings.snapWindow = !gState.settings.snapWindow;
    static char status[TEXT_SIZE];
    FinishToggle(SWITCH_SNAP_WINDOW, gState.settings.snapWindow, status,
                 "Zonaro -> Snap window to edge %s!");
}

// Only the alpha's low 8 bits reach the host.
static void ToggleTransparency() {
    bool on = !gState.settings.transparency;
    SetTransparency(gState.pluginWindow, on ? (BYTE)(gState.settings.transparencyAlpha & 0xFF) : 255);
    gState.settings.transparency = on;
    static char status[TEXT_SIZE];
    FinishToggle(SWITCH_TRANSPARENCY, on, status, "Zonaro -> Transparency %s!");
}

// The list is read again whether or not the download succeeded.
static void Synchronize() {
    SynchronizeOnline();
    // The reload finds the new copy, or none: it does not download a second time.
    gState.listDownloaded = true;
    ReloadWorldTimes();
    gState.listDownloaded = false;
}

// The page lies beside the plugin; a folder without room for its name opens nothing,
// rather than a cut name that could be another file.
static void OpenReadme() {
    char folder[TEXT_SIZE];
    if (!GetPluginFolder(folder, sizeof folder)) return;
    char page[TEXT_SIZE];
    if (!JoinPath(page, sizeof page, folder, "Zonaro.html")) return;
    if (FileExists(page))
        QNExecute(GetDesktopWindow(), NULL, page, "", folder, SW_SHOWNORMAL, true);
}

static const char kAboutText[] =
    ZONARO_NAME " " ZONARO_VERSION "   \n\n"
    "Zonaro by tovik, 2004-2026   \n"
    "   \n"
    "tovik@zonaro.example.com   \n"
    "http://zonaro.example.com/   \n"
    "#zonaro on irc.example.net   ";

// The credits, then which tz database the zone names come from.
static void ShowAbout() {
    static char text[TEXT_SIZE];
    snprintf(text, sizeof text, "%s\nZones: tz database %s   ", kAboutText, TzDataVersion());
    MessageBoxA(NULL, text, "About this plugin...", MB_OK | MB_ICONINFORMATION);
}

static void RunCommand(const BroadcastRequest& request) {
    if (IsFloatingOnlyCommand(request.command) && Docked()) return;
    switch (request.command) {
    case COMMAND_CHANGE_TO: ChangeTo(request.remainder); break;
    case COMMAND_TOGGLE_ONLINE_MODE: ToggleOnlineMode(); break;
    case COMMAND_TOGGLE_12_HOUR_DISPLAY: Toggle12HourDisplay(); break;
    case COMMAND_TOGGLE_AUTO_CYCLE: ToggleAutoCycle(); break;
    case COMMAND_TOGGLE_ALWAYS_ON_TOP: ToggleAlwaysOnTop(); break;
    case COMMAND_TOGGLE_SNAP_WINDOW_TO_EDGE: ToggleSnapWindowToEdge(); break;
    case COMMAND_TOGGLE_TRANSPARENCY: ToggleTransparency(); break;
    case COMMAND_TOGGLE_DOCKED_TO_SLIT: ToggleDocking(); break;
    case COMMAND_EDIT_WORLD_TIMES: OpenListInEditor(); break;
    case COMMAND_SYNCHRONIZE: Synchronize(); break;
    case COMMAND_README: OpenReadme(); break;
    case COMMAND_ABOUT: ShowAbout(); break;
    case COMMAND_RELOAD_WORLD_TIMES: ReloadWorldTimes(); break;
    case COMMAND_UNKNOWN:
    case COMMAND_COUNT: break;
    }
}

// The request lives on the stack: a box opened by one command runs a message loop that may
// deliver the next broadcast before this one has finished.
void HandleBroadcast(const char* text) {
    BroadcastRequest request;
    ReadBroadcast(text, !Docked(), IsInString, QNTokenize, &request);
    switch (request.kind) {
    case BROADCAST_SHOW_PLUGINS: ShowPlugin(); break;
    case BROADCAST_HIDE_PLUGINS: HidePlugin(); break;
    case BROADCAST_COMMAND: RunCommand(request); break;
    case BROADCAST_IGNORED: break;
    }
}
