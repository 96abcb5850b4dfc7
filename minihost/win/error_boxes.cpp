// Finds message boxes on the host's thread, records what they say and dismisses them as OK would.
#include <stdio.h>
#include <string.h>
#include "common/text.h"
#include "minihost/win/host_state.h"

// The box is closed this long after it came up.
#define DISMISS_TIMER 0x5A01
#define DISMISS_DELAY_MS 20

static HHOOK gCbtHook = NULL;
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
static BOOL CALLBACK FindText(HWND child, LPARAM data)
{
    char* text = (char*)data;
    char className[64];
    if (!GetClassNameA(child, className, sizeof className) || CompareNoCase(className, "Static") != 0) return TRUE;
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
    GetWindowTextA(child, text, TEXT_SIZE);
    return text[0] == '\0';
}

static BOOL CALLBACK FindFirstButton(HWND child, LPARAM data)
{
    char className[64];
    if (!GetClassNameA(child, className, sizeof className) || CompareNoCase(className, "Button") != 0) return TRUE;
    *(HWND*)data = child;
    return FALSE;
}

// Clicks OK, or the first button of a box that has none.
static void CALLBACK DismissBox(HWND box, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(box, timer);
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

static void RecordAndDismiss(HWND box)
{
    char text[TEXT_SIZE] = "";
    EnumChildWindows(box, FindText, (LPARAM)text);
    char caption[512];
    if (!GetWindowTextA(box, caption, sizeof caption)) caption[0] = '\0';
    char line[TEXT_SIZE + 600];
    snprintf(line, sizeof line, "errorbox %s|%s|%s", caption, text, OwnerName(box));
    HostLog(line);
    // A moment later rather than at once, so the box's own loop runs (timers, paints) as it
    // would while a person reads it.
    SetTimer(box, DISMISS_TIMER, DISMISS_DELAY_MS, DismissBox);
}

static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND window = (HWND)wParam;
        if (IsMessageBox(window) && !IsHandled(window)) {
            MarkHandled(window);
            RecordAndDismiss(window);
        }
    }
    return CallNextHookEx(gCbtHook, code, wParam, lParam);
}

void StartErrorBoxWatcher()
{
    if (gCbtHook) return;
    gHandledCount = 0;
    gCbtHook = SetWindowsHookExA(WH_CBT, CbtProc, NULL, GetCurrentThreadId());
}

void StopErrorBoxWatcher()
{
    if (gCbtHook) UnhookWindowsHookEx(gCbtHook);
    gCbtHook = NULL;
}
