// What the stand-in host's Win32 files share: the host's one state record and internal calls.
#pragma once
#include <windows.h>
#include "minihost/harness.h"

#define HOST_WINDOW_CLASS "QuarnHost"
#define HOST_SLIT_CLASS "QuarnSlit"
#define HOST_MAX_SUBSCRIBERS 64
#define HOST_MAX_MESSAGES 16
#define HOST_MAX_STICKY 64
#define HOST_MAX_DOCKED 32
// Posted to the host window with a heap copy of a chosen menu item's command text.
#define WM_HOST_MENU_CHOICE (WM_APP + 1)
// Posted to the host window to close an open popup menu (tests, scripted runs).
#define WM_HOST_MENU_DISMISS (WM_APP + 2)

struct HostSubscriber {
    HWND window;
    UINT messages[HOST_MAX_MESSAGES];
    int messageCount;
};

struct HostState {
    HWND window;
    HWND slit;
    char version[256];
    char stylePath[MAX_PATH];
    bool recordExecute;
    bool logReads;
    bool quitOnClose;
    bool autoDismissMenus;
    HostSubscriber subscribers[HOST_MAX_SUBSCRIBERS];
    int subscriberCount;
    HWND sticky[HOST_MAX_STICKY];
    int stickyCount;
    HWND docked[HOST_MAX_DOCKED];
    int dockedCount;
    bool lastSlitAddVisible;
};

extern HostState gHost;

// host_window.cpp
bool CreateHostWindow();
void DestroyHostWindow();
// slit.cpp
bool CreateSlitWindow();
void DestroySlitWindow();
// error_boxes.cpp
void StartErrorBoxWatcher();
void StopErrorBoxWatcher();
// event_log.cpp
void HostKeepEvents(bool keep);
// window_api.cpp
void ClearStickySet();
// menu.cpp
void DismissOpenMenu();
void DropPendingMenuChoices();
