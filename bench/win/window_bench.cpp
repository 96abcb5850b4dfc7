// Times the plugin's real window under Wine against bare windows doing the same work in the
// same run: the clock's WM_TIMER tick, a paint through RedrawWindow, the start up to the first
// paint (with where its time goes) and the minute's recompute with the tooltip's rebuild.
#include "bench/win/floor.h"
#include "config/config.h"
#include "config/world_time_list.h"
#include "minihost/harness.h"
#include "plugin/plugin.h"
#include "state/plugin_state.h"
#include "window/tooltip.h"
#include "window/window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <vector>

namespace {

const char* const kBareClass = "ZonaroBenchBare";
HBRUSH gBareBrush;
int gBareMinute;  // keeps the bare tick's work from being optimised away

// The bare window: its tick reads the clock and breaks it down, as the plugin's tick does in a
// minute that has not turned; its paint is the least a flicker-free paint does.
LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER: {
        time_t now = time(NULL);
        gBareMinute = gmtime(&now)->tm_min;
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        if (dc) FloorPaint(dc, client.right, client.bottom, gBareBrush);
        EndPaint(window, &paint);
        return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool RegisterBare() {
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = BareProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = kBareClass;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateBare(int x, int y, int width, int height) {
    return CreateWindowExA(WS_EX_TOOLWINDOW, kBareClass, NULL, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                           width, height, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

struct PluginFolder {
    HMODULE module = NULL;
    std::string folder;
};

// A list of n zones, rule codes and tz zones mixed as a real list has them.
std::string ListOf(int zones) {
    static const char* const kLocations[] = {"EU", "US", "IN", "America/Santiago", "AU", "Asia/Tehran"};
    std::string text;
    char line[128];
    for (int i = 0; i < zones; ++i) {
        snprintf(line, sizeof line, "*WorldTime Zone_%05d %c %d:%02d %s\r\n", i, i % 2 ? '+' : '-', i % 13,
                 i % 4 * 15, kLocations[i % 6]);
        text += line;
    }
    return text;
}

bool MakeFolder(PluginFolder* p, int zones) {
    p->module = HostMakePluginFolder(&p->folder);
    if (!p->module) return false;
    // Every setting at its default (floating, not cycling: only the clock's own timer runs),
    // the window placed apart from the bare one.
    return HostWriteFile(p->folder + "zonaro.rc", "zonaro.x: 100\r\nzonaro.y: 100\r\n") &&
           HostWriteFile(p->folder + "zonaro.ini", ListOf(zones));
}

void RemoveFolder(PluginFolder* p) {
    HostRemovePluginFolder(p->module, p->folder);
    p->module = NULL;
}

// The real timer messages of one window, each timed through its dispatch. One window's timer
// runs at a time: the first dispatch after the thread wakes costs Wine several times what a
// second one in the same wake does, so two timers running together would favour one side.
void TimeTicksOf(HWND window, UINT_PTR timer, int count, std::vector<double>* ticks) {
    SetTimer(window, timer, USER_TIMER_MINIMUM, NULL);
    DWORD deadline = GetTickCount() + 30000;
    int taken = 0;
    MSG msg;
    while (taken < count && GetTickCount() < deadline && GetMessageA(&msg, NULL, 0, 0) > 0) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        DispatchMessageA(&msg);
        QueryPerformanceCounter(&t1);
        if (msg.message != WM_TIMER || msg.hwnd != window) continue;
        ticks->push_back(Microseconds(t0, t1));
        ++taken;
    }
    KillTimer(window, timer);
}

// Rounds of each side in turn, each round's median its value; the plugin's clock timer is its
// own, only faster, and runs as the plugin set it afterwards.
void TimeTicks(HWND plugin, HWND bare, int rounds, int perRound, std::vector<double>* pluginTicks,
               std::vector<double>* bareTicks) {
    KillTimer(plugin, CLOCK_TIMER);
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> pluginRound, bareRound;
        TimeTicksOf(plugin, CLOCK_TIMER, perRound, &pluginRound);
        TimeTicksOf(bare, 1, perRound, &bareRound);
        pluginTicks->push_back(Median(pluginRound));
        bareTicks->push_back(Median(bareRound));
    }
    SetTimer(plugin, CLOCK_TIMER, 250, NULL);
}

void TickAndPaint() {
    PluginFolder p;
    if (!MakeFolder(&p, 16)) return;
    if (beginPlugin(p.module) != 0) return;
    HWND plugin = gState.pluginWindow;
    const int width = gState.style.windowWidth, height = gState.style.windowHeight;
    HWND bare = CreateBare(300, 100, width, height);
    ShowWindow(bare, SW_SHOWNA);
    UpdateWindow(bare);
    HostPump(200);

    const int rounds = 10;
    std::vector<double> pluginTicks, bareTicks;
    TimeTicks(plugin, bare, rounds, 50, &pluginTicks, &bareTicks);
    Report("tick", pluginTicks, bareTicks);

    // Real paints, invalidated and painted at once, the plugin's and the bare window's in turn;
    // each round's median is its value.
    std::vector<double> pluginPaints, barePaints;
    const UINT redraw = RDW_INVALIDATE | RDW_UPDATENOW;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> pluginRound, bareRound;
        for (int i = 0; i < 200; ++i) {
            LARGE_INTEGER t0, t1, t2;
            QueryPerformanceCounter(&t0);
            RedrawWindow(plugin, NULL, NULL, redraw);
            QueryPerformanceCounter(&t1);
            RedrawWindow(bare, NULL, NULL, redraw);
            QueryPerformanceCounter(&t2);
            pluginRound.push_back(Microseconds(t0, t1));
            bareRound.push_back(Microseconds(t1, t2));
        }
        pluginPaints.push_back(Median(pluginRound));
        barePaints.push_back(Median(bareRound));
        HostPump(1);
    }
    Report("paint", pluginPaints, barePaints);
    printf("paint-size %dx%d\n", width, height);

    DestroyWindow(bare);
    endPlugin(p.module);
    RemoveFolder(&p);
}

// From beginPlugin to the end of the window's first paint.
double TimePluginStart(HMODULE module) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    int failed = beginPlugin(module);
    UpdateWindow(gState.pluginWindow);
    QueryPerformanceCounter(&t1);
    return failed ? -1 : Microseconds(t0, t1);
}

// The bare window's class registered, the window created, shown and painted.
double TimeBareStart(int width, int height) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    RegisterBare();
    HWND bare = CreateBare(300, 100, width, height);
    ShowWindow(bare, SW_SHOW);  // shown as the plugin shows its window
    UpdateWindow(bare);
    QueryPerformanceCounter(&t1);
    DestroyWindow(bare);
    UnregisterClassA(kBareClass, GetModuleHandleA(NULL));
    return Microseconds(t0, t1);
}

double Time(void (*step)()) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    step();
    QueryPerformanceCounter(&t1);
    return Microseconds(t0, t1);
}

void ReloadList() {
    ClearList(&gState.list);
    gState.listEmpty = !LoadWorldTimes();
    if (!gState.listEmpty) SelectRememberedZone();
}

// The host's share of the list load: every line read and split by the host's functions, as
// the load asks for them, and nothing done with the tokens.
void ReadListThroughTheHost() {
    static char line[QN_LINE_SIZE], tokenText[5][QN_LINE_SIZE], remainder[QN_LINE_SIZE];
    char* tokens[5] = {tokenText[0], tokenText[1], tokenText[2], tokenText[3], tokenText[4]};
    FILE* file = FileOpen(gState.iniPath);
    while (ReadNextCommand(file, line, sizeof line)) QNTokenize(line, tokens, 5, remainder);
    FileClose(file);
}

// The style read with no zone to measure: its reads, the font and the window's placing.
void ReadStyleWithoutNames() {
    WorldTimeEntry* head = gState.list.head;
    gState.list.head = NULL;
    ReadStyle();
    gState.list.head = head;
}

// Where a start's time goes, each part of it run again on the started plugin as the start
// runs it; the rest (the window made, shown and painted, the host told) is what remains.
enum { PART_SETTINGS, PART_LIST_HOST, PART_LIST, PART_STYLE, PART_NAMES, PART_TIP, PART_COUNT };
const char* const kPartNames[PART_COUNT] = {"host-settings-reads", "host-list-reads", "list-entries",
                                            "host-style-reads", "measuring-names", "tooltip"};

void TimeParts(std::vector<double> parts[PART_COUNT]) {
    parts[PART_SETTINGS].push_back(Time(ReadSettings));
    double host = Time(ReadListThroughTheHost);
    parts[PART_LIST_HOST].push_back(host);
    parts[PART_LIST].push_back(Time(ReloadList) - host);
    double style = Time(ReadStyleWithoutNames);
    parts[PART_STYLE].push_back(style);
    parts[PART_NAMES].push_back(Time(ReadStyle) - style);
    DestroyGlanceTip();
    parts[PART_TIP].push_back(Time(CreateGlanceTip));
}

void Startup(int zones) {
    PluginFolder p;
    if (!MakeFolder(&p, zones)) return;
    std::vector<double> plugin, bare, parts[PART_COUNT];
    const int rounds = zones > 1000 ? 21 : 41;
    UnregisterClassA(kBareClass, GetModuleHandleA(NULL));
    for (int round = 0; round <= rounds; ++round) {
        double start = TimePluginStart(p.module);
        if (start < 0) break;
        int width = gState.style.windowWidth, height = gState.style.windowHeight;
        TimeParts(parts);
        endPlugin(p.module);
        HostPump(20);
        double floor = TimeBareStart(width, height);
        HostPump(20);
        if (round == 0) {  // the first of each warms the caches
            for (std::vector<double>& part : parts) part.clear();
            continue;
        }
        plugin.push_back(start);
        bare.push_back(floor);
    }
    char name[32];
    snprintf(name, sizeof name, "start%d", zones);
    Report(name, plugin, bare);
    double parted = 0;
    for (int i = 0; i < PART_COUNT; ++i) {
        double part = Median(parts[i]);
        parted += part;
        printf("%s-part %s %.3f\n", name, kPartNames[i], part);
    }
    printf("%s-part the-window-and-the-rest %.3f\n", name, Median(plugin) - parted);
    RegisterBare();
    RemoveFolder(&p);
}

// The minute's work with every zone: all time texts recomputed and the tooltip's text rebuilt,
// as the first tick of a new minute does it, against strftime writing the same texts in the
// same form (12-hour by default).
void Minute(int zones) {
    PluginFolder p;
    if (!MakeFolder(&p, zones)) return;
    if (beginPlugin(p.module) != 0) return;
    KillTimer(gState.pluginWindow, CLOCK_TIMER);  // only the recomputes timed here
    time_t now = time(NULL);
    struct tm utc = *gmtime(&now);
    const char* form = gState.settings.twelveHourDisplay ? "%I:%M %p" : "%H:%M";
    std::vector<double> plugin, floor;
    for (int round = 0; round < 15; ++round) {
        LARGE_INTEGER t0, t1, t2;
        QueryPerformanceCounter(&t0);
        gState.forceRefresh = true;
        UpdateClockAndTip();
        QueryPerformanceCounter(&t1);
        for (WorldTimeEntry* e = gState.list.head; e; e = e->next)
            strftime(e->timeText, TIME_TEXT_SIZE, form, &utc);
        QueryPerformanceCounter(&t2);
        plugin.push_back(Microseconds(t0, t1));
        floor.push_back(Microseconds(t1, t2));
        HostPump(5);
    }
    char name[32];
    snprintf(name, sizeof name, "minute%d", zones);
    Report(name, plugin, floor);
    endPlugin(p.module);
    RemoveFolder(&p);
}

}  // namespace

int main() {
    HostOptions options;
    options.stylePath = ZONARO_SOURCE_DIR "/docs/styles/dark.style";
    options.watchErrorBoxes = false;
    HostStart(options);
    gBareBrush = CreateSolidBrush(RGB(0x30, 0x30, 0x30));
    if (!RegisterBare()) return 1;
    TickAndPaint();
    Startup(10);
    Startup(10000);
    Minute(10000);
    UnregisterClassA(kBareClass, GetModuleHandleA(NULL));
    DeleteObject(gBareBrush);
    HostStop();
    return 0;
}
