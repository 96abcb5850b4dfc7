// hover-shot: rests the mouse on the plugin's window, waits for its tooltip and saves the screen around both.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

#include "minihost/core/png.h"

static HWND gTip;

// The plugin's tooltip is a top-level window of its own (owned by no window), so it is told
// apart by its class and by belonging to the plugin's process.
static BOOL CALLBACK FindTip(HWND window, LPARAM pluginProcess) {
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    DWORD tipProcess = 0;
    GetWindowThreadProcessId(window, &tipProcess);
    if (lstrcmpiA(cls, "tooltips_class32") == 0 && IsWindowVisible(window) && tipProcess == (DWORD)pluginProcess) {
        gTip = window;
        return FALSE;
    }
    return TRUE;
}

// The screen's pixels inside area, as PNG rows of R, G, B.
static bool SaveScreen(const RECT& area, const char* path) {
    int width = area.right - area.left, height = area.bottom - area.top;
    BITMAPINFO info = {{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};  // top-down
    bool ok = false;
    HDC screen = GetDC(NULL);
    HDC memory = screen ? CreateCompatibleDC(screen) : NULL;
    void* bits = NULL;
    HBITMAP dib = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (dib) {
        HGDIOBJ previous = SelectObject(memory, dib);
        if (BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) {
            GdiFlush();
            std::vector<unsigned char> rgb((size_t)width * height * 3);
            const unsigned char* bgrx = (const unsigned char*)bits;
            for (size_t i = 0; i < (size_t)width * height; ++i) {
                rgb[3 * i] = bgrx[4 * i + 2];
                rgb[3 * i + 1] = bgrx[4 * i + 1];
                rgb[3 * i + 2] = bgrx[4 * i];
            }
            ok = WritePngFile(path, rgb.data(), width, height, (size_t)width * 3);
        }
        SelectObject(memory, previous);
        DeleteObject(dib);
    }
    if (memory) DeleteDC(memory);
    if (screen) ReleaseDC(NULL, screen);
    return ok;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: hover-shot FILE.png [SECONDS]\n");
        return 2;
    }
    int seconds = argc > 2 ? atoi(argv[2]) : 20;
    HWND plugin = NULL;
    for (int waited = 0; waited < seconds * 10 && !plugin; ++waited) {
        plugin = FindWindowA("Zonaro", NULL);
        if (plugin && !IsWindowVisible(plugin)) plugin = NULL;
        if (!plugin) Sleep(100);
    }
    if (!plugin) {
        fprintf(stderr, "hover-shot: no plugin window\n");
        return 1;
    }
    RECT window;
    GetWindowRect(plugin, &window);
    SetCursorPos(0, 0);
    Sleep(200);
    SetCursorPos((window.left + window.right) / 2, (window.top + window.bottom) / 2);
    DWORD pluginProcess = 0;
    GetWindowThreadProcessId(plugin, &pluginProcess);
    for (int waited = 0; waited < 100 && !gTip; ++waited) {
        EnumWindows(FindTip, (LPARAM)pluginProcess);
        if (!gTip) Sleep(100);
    }
    if (!gTip) {
        fprintf(stderr, "hover-shot: no tooltip showed\n");
        return 1;
    }
    Sleep(300);  // let it paint
    RECT tip, area;
    GetWindowRect(gTip, &tip);
    GetWindowRect(plugin, &window);
    UnionRect(&area, &window, &tip);
    InflateRect(&area, 8, 8);
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&area, &area, &screen);
    // "/tmp/x.png" names "Z:\tmp\x.png" under Wine; Windows paths pass unchanged.
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s%s", argv[1][0] == '/' ? "Z:" : "", argv[1]);
    if (!SaveScreen(area, path)) {
        fprintf(stderr, "hover-shot: cannot save %s\n", argv[1]);
        return 1;
    }
    printf("hover-shot: %s (%ld x %ld)\n", path, area.right - area.left, area.bottom - area.top);
    return 0;
}
