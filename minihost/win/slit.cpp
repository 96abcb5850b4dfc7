// The slit: a host window at the right screen edge that holds docked plugin windows stacked top to bottom.
#include <string.h>
#include "host/quarn_api.h"
#include "minihost/win/host_state.h"

// The size of a slit with nothing in it, so it stays a real, visible window.
#define SLIT_EMPTY_SIZE 8

static int DockedIndex(HWND window)
{
    for (int i = 0; i < gHost.dockedCount; ++i)
        if (gHost.docked[i] == window) return i;
    return -1;
}

// Places every docked window below the one before and fits the slit around them.
static void Restack()
{
    int width = 0;
    int top = 0;
    for (int i = 0; i < gHost.dockedCount;) {
        HWND window = gHost.docked[i];
        RECT r;
        if (!IsWindow(window) || !GetWindowRect(window, &r)) {
            // A window destroyed while docked leaves the slit with it.
            memmove(&gHost.docked[i], &gHost.docked[i + 1], (gHost.dockedCount - i - 1) * sizeof(HWND));
            --gHost.dockedCount;
            continue;
        }
        SetWindowPos(window, NULL, 0, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (r.right - r.left > width) width = r.right - r.left;
        top += r.bottom - r.top;
        ++i;
    }
    if (width == 0) width = SLIT_EMPTY_SIZE;
    if (top == 0) top = SLIT_EMPTY_SIZE;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(gHost.slit, HWND_TOPMOST, screenWidth - width, (screenHeight - top) / 2, width, top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

static void OnSlitAdd(HWND window)
{
    HostLog("slit add");
    if (!IsWindow(window)) return;
    gHost.lastSlitAddVisible = IsWindowVisible(window) != 0;
    if (DockedIndex(window) >= 0 || gHost.dockedCount >= HOST_MAX_DOCKED) return;
    // A child of the slit: the style changes first, so the window is never a parented popup.
    LONG style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, (style & ~WS_POPUP) | WS_CHILD);
    SetParent(window, gHost.slit);
    gHost.docked[gHost.dockedCount++] = window;
    Restack();
}

static void OnSlitRemove(HWND window)
{
    HostLog("slit remove");
    int index = DockedIndex(window);
    if (index < 0) return;
    memmove(&gHost.docked[index], &gHost.docked[index + 1], (gHost.dockedCount - index - 1) * sizeof(HWND));
    --gHost.dockedCount;
    if (IsWindow(window)) {
        SetParent(window, NULL);
        LONG style = GetWindowLongA(window, GWL_STYLE);
        SetWindowLongA(window, GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP);
    }
    Restack();
}

static void OnSlitUpdate()
{
    HostLog("slit update");
    Restack();
}

static LRESULT CALLBACK SlitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SLIT_ADD: OnSlitAdd((HWND)lParam); return 0;
    case SLIT_REMOVE: OnSlitRemove((HWND)lParam); return 0;
    case SLIT_UPDATE: OnSlitUpdate(); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool CreateSlitWindow()
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = SlitWindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNSHADOW + 1);
    wc.lpszClassName = HOST_SLIT_CLASS;
    if (!RegisterClassA(&wc)) return false;
    gHost.slit = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, HOST_SLIT_CLASS, "Slit",
                                 WS_POPUP | WS_CLIPCHILDREN, 0, 0, SLIT_EMPTY_SIZE, SLIT_EMPTY_SIZE, NULL, NULL,
                                 wc.hInstance, NULL);
    if (!gHost.slit) {
        UnregisterClassA(HOST_SLIT_CLASS, wc.hInstance);
        return false;
    }
    gHost.dockedCount = 0;
    Restack();
    return true;
}

void DestroySlitWindow()
{
    if (!gHost.slit) return;
    // Whatever is still docked goes back to the desktop rather than dying with the slit.
    while (gHost.dockedCount > 0) {
        HWND window = gHost.docked[--gHost.dockedCount];
        if (!IsWindow(window)) continue;
        SetParent(window, NULL);
        LONG style = GetWindowLongA(window, GWL_STYLE);
        SetWindowLongA(window, GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP);
    }
    DestroyWindow(gHost.slit);
    gHost.slit = NULL;
    UnregisterClassA(HOST_SLIT_CLASS, GetModuleHandleA(NULL));
}

std::vector<HWND> HostDockedWindows()
{
    return std::vector<HWND>(gHost.docked, gHost.docked + gHost.dockedCount);
}

bool HostSlitAddSawVisible() { return gHost.lastSlitAddVisible; }
