// The four exports: start-up in its fixed order, shut-down in its fixed order, and the info table.
#include "plugin/plugin.h"

#include "config/config.h"
#include "state/plugin_state.h"
#include "state/services.h"
#include "window/list_refresh.h"
#include "window/tooltip.h"
#include "window/window.h"

#include <string.h>

// Passed with both HOST_SUBSCRIBE and HOST_UNSUBSCRIBE; the host reads it up to the 0.
static const UINT kSubscribedMessages[] = {HOST_RECONFIGURE, HOST_BROADCAST, 0};

extern "C" const char* pluginInfo(int index) {
    switch (index) {
    case 1: return ZONARO_NAME;
    case 2: return ZONARO_VERSION;
    case 3: return "tovik";
    case 4: return "2004-09-11";
    case 5: return "http://zonaro.example.com/";
    case 6: return "tovik@zonaro.example.com";
    case 7:
        return "@Zonaro Synchronize@Zonaro EditWorldTimes@Zonaro ToggleDockedToSlit"
               "@Zonaro ToggleTransparency@Zonaro ToggleSnapWindowToEdge@Zonaro ToggleAlwaysOnTop"
               "@Zonaro ToggleAutoCycle@Zonaro Toggle12HourDisplay@Zonaro ToggleOnlineMode";
    default: return ZONARO_CAPTION;
    }
}

// A start after a stop begins from the same blank record the loader gave the first one.
// Only a start that can go ahead clears it: a refused one must leave a running instance alone.
static void ResetStateForStart(HINSTANCE module, HWND slit) {
    memset(&gState, 0, sizeof gState);
    gState.hostWindow = GetQNWnd();
    gState.moduleHandle = module;
    gState.slitWindow = slit;
    // Only a real window is a slit; a null one starts as beginPlugin does.
    gState.slitAvailable = slit != NULL;
}

static bool RegisterPluginClass(HINSTANCE module) {
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = PluginWindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = ZONARO_NAME;
    return RegisterClassA(&windowClass) != 0;
}

// Releases, in the order a failed window creation needs, what the start has acquired so far.
static void UndoStart() {
    ClearList(&gState.list);
    FreeStyle();
    UnregisterClassA(ZONARO_NAME, gState.moduleHandle);
}

// Layered windows work on every NT from version 5 on, so later systems count as supported too.
static bool SystemSupportsTransparency() {
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);   // on failure the zeroed record answers "unsupported"
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5;
}

// The class registration is the first thing a start does: while another start of this library
// runs, the class exists and this one is refused before it touches any state.
static int StartPlugin(HINSTANCE module, HWND slit) {
    if (!RegisterPluginClass(module)) {
        ShowErrorBox("Error registering window class");
        return 1;
    }
    ResetStateForStart(module, slit);
    // Known before the style is read, so that the first placement already measures the
    // virtual screen where the window may lie on any monitor.
    gState.transparencySupported = SystemSupportsTransparency();
    ReadSettings();
    gState.listEmpty = !LoadWorldTimes();
    if (!gState.listEmpty) SelectRememberedZone();
    ReadStyle();
    gState.forceRefresh = true;

    gState.pluginWindow = CreateWindowExA(WS_EX_TOOLWINDOW, ZONARO_NAME, NULL,
                                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                          gState.settings.x, gState.settings.y,
                                          gState.style.windowWidth, gState.style.windowHeight,
                                          NULL, NULL, gState.moduleHandle, NULL);
    if (!gState.pluginWindow) {
        ShowErrorBox("Error creating window");
        UndoStart();
        return 1;
    }
    CreateGlanceTip();
    SendMessageA(gState.hostWindow, HOST_SUBSCRIBE, (WPARAM)gState.pluginWindow,
                 (LPARAM)kSubscribedMessages);
    if (gState.transparencySupported && gState.settings.transparency)
        SetTransparency(gState.pluginWindow, (BYTE)(gState.settings.transparencyAlpha & 0xFF));
    // Registered without double-clicks; they are switched on only now that the window exists.
    SetClassLongPtrA(gState.pluginWindow, GCL_STYLE,
                     GetClassLongPtrA(gState.pluginWindow, GCL_STYLE) | CS_DBLCLKS);
    MakeSticky(gState.pluginWindow);
    SetWindowPos(gState.pluginWindow, gState.settings.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST,
                 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    if (gState.slitAvailable && gState.settings.dockedToSlit)
        SendMessageA(gState.slitWindow, SLIT_ADD, 0, (LPARAM)gState.pluginWindow);
    ShowWindow(gState.pluginWindow, SW_SHOW);
    Repaint();
    if (!SetTimer(gState.pluginWindow, CLOCK_TIMER, 250, NULL)) {
        ShowErrorBox("Error creating update timer");
        return 0;
    }
    if (gState.settings.autoCycle) StartCycleTimer();
    StartListRefresh();
    return 0;
}

extern "C" int beginPlugin(HINSTANCE module) {
    return StartPlugin(module, NULL);
}

extern "C" int beginPluginEx(HINSTANCE module, HWND slit) {
    return StartPlugin(module, slit);
}

extern "C" void endPlugin(HINSTANCE module) {
    KillTimer(gState.pluginWindow, CLOCK_TIMER);
    StopListRefresh();
    if (gState.settings.autoCycle) KillTimer(gState.pluginWindow, CYCLE_TIMER);
    if (gState.settings.dockedToSlit)
        SendMessageA(gState.slitWindow, SLIT_REMOVE, 0, (LPARAM)gState.pluginWindow);
    else
        SavePosition();
    if (const char* chosen = ChosenZoneName()) SaveSelectedName(chosen);
    ClearList(&gState.list);
    SendMessageA(gState.hostWindow, HOST_UNSUBSCRIBE, (WPARAM)gState.pluginWindow,
                 (LPARAM)kSubscribedMessages);
    RemoveSticky(gState.pluginWindow);
    DestroyGlanceTip();
    DestroyWindow(gState.pluginWindow);
    gState.pluginWindow = NULL;
    UnregisterClassA(ZONARO_NAME, module);
    FreeStyle();
    if (gState.contextMenu) {
        DelMenu(gState.contextMenu);
        gState.contextMenu = NULL;
    }
}
