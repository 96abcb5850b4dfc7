// The host's window services for plugins: sticky windows, transparency, edge snapping, executing files.
#include <stdio.h>
#include <stdlib.h>
#include "host/quarn_api.h"
#include <shellapi.h>
#include "minihost/win/host_state.h"

#ifndef LWA_ALPHA
#define LWA_ALPHA 0x00000002
#endif
#ifndef WS_EX_LAYERED
#define WS_EX_LAYERED 0x00080000
#endif

void ClearStickySet() { gHost.stickyCount = 0; }

bool HostIsSticky(HWND window)
{
    for (int i = 0; i < gHost.stickyCount; ++i)
        if (gHost.sticky[i] == window) return true;
    return false;
}

extern "C" void MakeSticky(HWND window)
{
    HostLog("sticky make");
    if (!window || HostIsSticky(window) || gHost.stickyCount >= HOST_MAX_STICKY) return;
    gHost.sticky[gHost.stickyCount++] = window;
}

extern "C" void RemoveSticky(HWND window)
{
    HostLog("sticky remove");
    for (int i = 0; i < gHost.stickyCount; ++i) {
        if (gHost.sticky[i] != window) continue;
        gHost.sticky[i] = gHost.sticky[--gHost.stickyCount];
        return;
    }
}

extern "C" void SetTransparency(HWND window, BYTE alpha)
{
    char line[32];
    snprintf(line, sizeof line, "transparency %u", (unsigned)alpha);
    HostLog(line);
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    if (alpha == 255) {
        // Fully opaque: no layer at all, so the window paints as any other.
        if (exStyle & WS_EX_LAYERED) SetWindowLongA(window, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
        return;
    }
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLongA(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

// Moves one axis onto the near or far edge when it comes within distance of it. Measured in
// 64 bits: a record far off screen (INT_MIN) must not overflow into "near the edge".
static int SnapAxis(int position, int size, int low, int high, int distance)
{
    if (llabs((long long)position - low) <= distance) return low;
    if (llabs((long long)position + size - high) <= distance) return high - size;
    return position;
}

extern "C" void SnapWindowToEdge(WINDOWPOS* position, int distance, bool useScreenSize)
{
    if (!position || (position->flags & SWP_NOMOVE)) return;
    RECT area;
    if (useScreenSize || !SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
        area.left = 0;
        area.top = 0;
        area.right = GetSystemMetrics(SM_CXSCREEN);
        area.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    int width = position->cx;
    int height = position->cy;
    RECT current;
    if ((position->flags & SWP_NOSIZE) && position->hwnd && GetWindowRect(position->hwnd, &current)) {
        width = current.right - current.left;
        height = current.bottom - current.top;
    }
    position->x = SnapAxis(position->x, width, area.left, area.right, distance);
    position->y = SnapAxis(position->y, height, area.top, area.bottom, distance);
}

extern "C" HINSTANCE QNExecute(HWND owner, const char* operation, const char* file, const char* arguments,
                               const char* folder, int showCommand, bool noErrorMessages)
{
    (void)noErrorMessages;  // this host shows no error of its own for a failed launch
    char line[8192];
    snprintf(line, sizeof line, "execute %s|%s|%s|%d", file ? file : "", arguments ? arguments : "",
             folder ? folder : "", showCommand);
    HostLog(line);
    if (gHost.recordExecute) return (HINSTANCE)33;  // what a successful launch answers
    return ShellExecuteA(owner, operation, file, arguments, folder, showCommand);
}
