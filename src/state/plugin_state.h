// The plugin's one process-wide state record, its timers and its name.
#pragma once
#include <windows.h>
#include "common/text.h"
#include "clock/zone_list.h"
#include "host/quarn_api.h"

#define CLOCK_TIMER 1
#define CYCLE_TIMER 2
#define CYCLE_INTERVAL_MS 5000
#define MAX_REFRESH_MINUTES (7 * 24 * 60)
#define ZONARO_NAME "Zonaro"
#define ZONARO_VERSION "1.1b7"
#define ZONARO_CAPTION ZONARO_NAME " " ZONARO_VERSION
// Never a stranger's server: the example domain is reserved; users point the key at their own.
#define ZONARO_DEFAULT_ONLINE_URL "http://zonaro.example.com/plugins/zonaro/online.ini"

struct Settings {
    int x;
    int y;
    bool alwaysOnTop;
    bool snapWindow;
    bool transparency;
    int transparencyAlpha;
    bool dockedToSlit;
    bool twelveHourDisplay;
    bool autoCycle;
    bool online;
    char onlineUrl[TEXT_SIZE];
    int refreshMinutes;  // between two checks of the online list in the background; 0 for never
    int workdayStart;  // the all-zones tooltip's working hours, Monday to Friday
    int workdayEnd;
};

struct DisplayStyle {
    int bevelWidth;
    int borderWidth;
    COLORREF borderColor;
    char fontFace[TEXT_SIZE];
    int fontHeight;
    // Made from fontFace and fontHeight as the style is read, released with the style; null
    // when it cannot be made (the DC's own font is used then).
    HFONT font;
    int windowWidth;
    int windowHeight;
    int screenWidth;
    int screenHeight;
    COLORREF toolbarColor;
    COLORREF toolbarColorTo;
    StyleItem* toolbarTexture;
    StyleItem* panelTexture;
    COLORREF panelColor;
    COLORREF panelColorTo;
    COLORREF nameTextColor;
    COLORREF timeTextColor;
};

// The list file as it was when last read: a change of either reloads it.
struct ListFileStamp {
    bool exists;
    FILETIME lastWrite;
    DWORD sizeLow;
    DWORD sizeHigh;
};

struct PluginState {
    HWND hostWindow;
    HWND slitWindow;
    bool slitAvailable;
    HINSTANCE moduleHandle;
    HWND pluginWindow;
    bool transparencySupported;
    bool listEmpty;
    bool forceRefresh;
    bool listDownloaded;        // while a reload follows its command's own download
    // Online mode switched off for this run by a failed download while zonaro.rc keeps it
    // on: the background check's first success switches it on again.
    bool onlineFellBack;
    long long listCheckedAt;    // UTC seconds the server last confirmed the copy, 0 for never
    long long listFailingSince; // UTC seconds of the first of the failed downloads since, 0 for none
    bool listDownloadFinished;  // a download has finished in this run ...
    DWORD lastListDownload;     // ... at this GetTickCount
    int lastMinute;
    char selectedName[TEXT_SIZE];
    // The list lacks the zone named by selectedName and shows its first in its place: the
    // name is kept (in memory and in the settings file) until the user chooses another.
    bool rememberedMissing;
    char rcPath[PATH_SIZE];
    char iniPath[PATH_SIZE];
    char onlinePath[PATH_SIZE];
    ListFileStamp listStamp;
    DWORD listLookedAt;     // GetTickCount of the last look at the list file
    DWORD listLooks;        // looks at the list file since the start
    Menu* contextMenu;
    Settings settings;
    WorldTimeList list;
    DisplayStyle style;
};

extern PluginState gState;
