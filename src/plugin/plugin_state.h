// The plugin's one process-wide state record and the operations every part calls.
#pragma once
#include <windows.h>
#include "common/text.h"
#include "clock/zone_list.h"
#include "host/quarn_api.h"

#define CLOCK_TIMER 1
#define CYCLE_TIMER 2
#define CYCLE_INTERVAL_MS 5000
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

struct PluginState {
    HWND hostWindow;
    HWND slitWindow;
    bool slitAvailable;
    HINSTANCE moduleHandle;
    HWND pluginWindow;
    bool transparencySupported;
    bool listEmpty;
    bool forceRefresh;
    int lastMinute;
    char selectedName[TEXT_SIZE];
    char rcPath[PATH_SIZE];
    char iniPath[PATH_SIZE];
    char onlinePath[PATH_SIZE];
    Menu* contextMenu;
    Settings settings;
    WorldTimeList list;
    DisplayStyle style;
};

extern PluginState gState;

// plugin/ : start-up, shut-down and the messages every part sends.
extern "C" {
int beginPlugin(HINSTANCE module);
int beginPluginEx(HINSTANCE module, HWND slit);
void endPlugin(HINSTANCE module);
const char* pluginInfo(int index);
}
void ShowErrorBox(const char* text);                 // caption "Zonaro 1.1b7", no owner
void ShowOwnedErrorBox(HWND owner, const char* text);
void SendStatusText(const char* text);               // HOST_STATUSTEXT to GetQNWnd()
void Repaint();                                      // whole window, no erase
// The plugin's own folder, with its trailing backslash, from its module handle.
bool GetPluginFolder(char* folder, size_t size);

// config/
void ReadSettings();
void WriteDefaultSettings();
bool LoadWorldTimes();
void WriteDefaultWorldTimes();
void RestoreSelection();
void OpenListInEditor();
bool SynchronizeOnline();
void ReloadWorldTimes();

// clock/
void UpdateClock();

// window/
void ReadStyle();
void MeasureScreen();                 // screenWidth/screenHeight for the window's limits
void KeepOnSomeMonitor();             // a window on no monitor moves onto the nearest one
void Relayout();
void FreeStyle();                     // the textures and the font ReadStyle made
void PaintClock(HDC target);          // draws the whole window into any DC
LRESULT CALLBACK PluginWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ShowContextMenu();
void HandleBroadcast(const char* text);
void ToggleDocking();
