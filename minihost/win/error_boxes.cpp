// Finds message boxes on the host's thread, records what they say and dismisses them as OK would.
#include <string.h>
#include <string>
#include <vector>
#include "common/text.h"
#include "minihost/win/host_state.h"

#define DISMISS_TIMER 0x5A01
#define RECORD_TIMER 0x5A02
// The box stays open this long, so its own loop delivers a few of the plugin's 250 ms clock
// ticks (and paints) as it would while a person reads it.
#define DISMISS_DELAY_MS 600
// A box to be saved stays open at least this long, so that it has painted itself.
#define SHOT_SHORTEST_HOLD_MS 400

static int gHoldMs = DISMISS_DELAY_MS;
static char gShotPath[MAX_PATH];
// The box the picture is for, taken when the box closes; a later box is never it.
static HWND gShotBox = NULL;
static char gShotBoxPath[MAX_PATH];

static HHOOK gCbtHook = NULL;
static HHOOK gInitHook = NULL;
// The flags each box was created with, as its dialog procedure receives them.
struct BoxFlags {
    HWND box;
    UINT style;
};
enum { BOX_FLAGS_KEPT = 16 };
static BoxFlags gBoxFlags[BOX_FLAGS_KEPT];
static int gBoxFlagsNext = 0;
// A box is activated more than once (focus moves); each is recorded once.
static HWND gHandledBoxes[16];
static int gHandledCount = 0;

static bool IsHandled(HWND box)
{
    for (int i = 0; i < gHandledCount; ++i)
        if (gHandledBoxes[i] == box) return true;
    return false;
}

static void MarkHandled(HWND box)
{
    // Old entries are long gone; a window handle is not reused while its box is open.
    if (gHandledCount == (int)(sizeof gHandledBoxes / sizeof gHandledBoxes[0])) gHandledCount = 0;
    gHandledBoxes[gHandledCount++] = box;
}

static bool IsMessageBox(HWND window)
{
    char className[64];
    if (!GetClassNameA(window, className, sizeof className)) return false;
    return strcmp(className, "#32770") == 0;
}

// The text is the box's first static control that is not an icon.
static BOOL CALLBACK FindTextControl(HWND child, LPARAM data)
{
    char className[64];
    if (!GetClassNameA(child, className, sizeof className) || CompareNoCase(className, "Static") != 0) return TRUE;
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
    if (GetWindowTextLengthA(child) == 0) return TRUE;
    *(HWND*)data = child;
    return FALSE;
}

static BOOL CALLBACK FindIconControl(HWND child, LPARAM data)
{
    char className[64];
    if (!GetClassNameA(child, className, sizeof className) || CompareNoCase(className, "Static") != 0) return TRUE;
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
    *(HWND*)data = child;
    return FALSE;
}

// The whole text, each line break (CR LF, LF or a lone CR) written as the two characters \n
// so that one box stays one log line.
static std::string BoxText(HWND box)
{
    HWND control = NULL;
    EnumChildWindows(box, FindTextControl, (LPARAM)&control);
    std::string text;
    if (!control) return text;
    int length = GetWindowTextLengthA(control);
    std::vector<char> raw((size_t)length + 1, '\0');
    GetWindowTextA(control, raw.data(), length + 1);
    for (const char* c = raw.data(); *c; ++c) {
        if (*c == '\r' && c[1] == '\n') ++c;
        if (*c == '\r' || *c == '\n')
            text += "\\n";
        else
            text += *c;
    }
    return text;
}

// The icon as the host can tell it: the system icon the box's icon control shows.
static const char* IconName(HWND box)
{
    HWND control = NULL;
    EnumChildWindows(box, FindIconControl, (LPARAM)&control);
    HICON icon = control && IsWindowVisible(control) ? (HICON)SendMessageA(control, STM_GETICON, 0, 0) : NULL;
    if (!icon) return "none";
    struct Known { LPCSTR id; const char* name; } known[] = {
        {IDI_HAND, "error"}, {IDI_EXCLAMATION, "warning"}, {IDI_ASTERISK, "information"}, {IDI_QUESTION, "question"},
    };
    for (const Known& k : known)
        if (icon == LoadIconA(NULL, k.id)) return k.name;
    return "other";
}

static BOOL CALLBACK FindFirstButton(HWND child, LPARAM data)
{
    char className[64];
    if (!GetClassNameA(child, className, sizeof className) || CompareNoCase(className, "Button") != 0) return TRUE;
    *(HWND*)data = child;
    return FALSE;
}

static void ShootBox(HWND box)
{
    RECT r;
    bool ok = GetWindowRect(box, &r) && HostScreenshotArea(r, gShotBoxPath);
    HostLog(std::string(ok ? "screenshot " : "screenshot failed ") + gShotBoxPath);
    gShotBox = NULL;
}

// Saves the box when its picture was asked for, then clicks OK, or the first button of a box
// that has none.
static void CALLBACK DismissBox(HWND box, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(box, timer);
    if (box == gShotBox) ShootBox(box);
    HWND button = GetDlgItem(box, IDOK);
    if (!button) EnumChildWindows(box, FindFirstButton, (LPARAM)&button);
    if (button) PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
}

static const char* OwnerName(HWND box)
{
    HWND owner = GetWindow(box, GW_OWNER);
    if (!owner) return "none";
    if (owner == gHost.window) return "host";
    return "other";
}

// A message box's dialog gets its MSGBOXPARAMS with WM_INITDIALOG; that is where a request to
// be top-most can be seen even where the window manager leaves the box's z-order alone.
static LRESULT CALLBACK InitProc(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* m = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && m->message == WM_INITDIALOG && IsMessageBox(m->hwnd) && m->lParam) {
        const MSGBOXPARAMSW* params = (const MSGBOXPARAMSW*)m->lParam;
        if (!IsBadReadPtr(params, sizeof *params) && params->cbSize == sizeof *params) {
            // A handle seen before belonged to a box that is gone: its slot is taken over.
            int slot = gBoxFlagsNext;
            for (int i = 0; i < BOX_FLAGS_KEPT; ++i)
                if (gBoxFlags[i].box == m->hwnd) slot = i;
            if (slot == gBoxFlagsNext) gBoxFlagsNext = (gBoxFlagsNext + 1) % BOX_FLAGS_KEPT;
            gBoxFlags[slot].box = m->hwnd;
            gBoxFlags[slot].style = params->dwStyle;
        }
    }
    return CallNextHookEx(gInitHook, code, wParam, lParam);
}

static bool AskedToBeTopmost(HWND box)
{
    for (const BoxFlags& f : gBoxFlags)
        if (f.box == box) return (f.style & MB_TOPMOST) != 0;
    return false;
}

// Runs from the box's own loop, once the box has set itself up (z-order, icon).
static void CALLBACK RecordAndDismiss(HWND box, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(box, timer);
    char caption[512];
    if (!GetWindowTextA(box, caption, sizeof caption)) caption[0] = '\0';
    HostLog(std::string("errorbox ") + caption + "|" + BoxText(box) + "|" + OwnerName(box));
    bool topmost = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 || AskedToBeTopmost(box);
    HostLog(std::string("boxstyle ") + (topmost ? "topmost " : "normal ") + IconName(box));
    int hold = gHoldMs;
    if (gShotPath[0]) {
        if (hold < SHOT_SHORTEST_HOLD_MS) hold = SHOT_SHORTEST_HOLD_MS;
        gShotBox = box;
        CopyText(gShotBoxPath, sizeof gShotBoxPath, gShotPath);
        gShotPath[0] = '\0';
    }
    SetTimer(box, DISMISS_TIMER, hold, DismissBox);
}

static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND window = (HWND)wParam;
        if (IsMessageBox(window) && !IsHandled(window)) {
            MarkHandled(window);
            SetTimer(window, RECORD_TIMER, 1, RecordAndDismiss);
        }
    }
    return CallNextHookEx(gCbtHook, code, wParam, lParam);
}

void StartErrorBoxWatcher()
{
    if (gCbtHook) return;
    gHoldMs = DISMISS_DELAY_MS;
    gShotPath[0] = '\0';
    gShotBox = NULL;
    gHandledCount = 0;
    memset(gBoxFlags, 0, sizeof gBoxFlags);
    gCbtHook = SetWindowsHookExA(WH_CBT, CbtProc, NULL, GetCurrentThreadId());
    gInitHook = SetWindowsHookExA(WH_CALLWNDPROC, InitProc, NULL, GetCurrentThreadId());
}

void StopErrorBoxWatcher()
{
    if (gCbtHook) UnhookWindowsHookEx(gCbtHook);
    if (gInitHook) UnhookWindowsHookEx(gInitHook);
    gCbtHook = NULL;
    gInitHook = NULL;
}

void HostHoldErrorBoxes(int ms) { gHoldMs = ms > 0 ? ms : DISMISS_DELAY_MS; }

void HostShootNextErrorBox(const char* path) { CopyText(gShotPath, sizeof gShotPath, path ? path : ""); }
