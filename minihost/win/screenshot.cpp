// Saving what a window shows to a .png or .bmp file, read back from its window DC.
#include <stdio.h>
#include <string.h>
#include <vector>
#include "common/text.h"
#include "minihost/core/png.h"
#include "minihost/win/host_state.h"

// Rows of a 24-bit DIB are padded to four bytes.
static size_t DibStride(int width) { return ((size_t)width * 3 + 3) & ~(size_t)3; }

// Writes the two headers and then the pixel rows in one block, which works because the captured
// rows already carry the padding a BMP needs. A short write at any step makes the result false.
static bool WriteBmp(const char* path, const unsigned char* bgr, int width, int height)
{
    // A width of 5 gives 15 bytes of colour, rounded up to a stride of 16.
    size_t stride = DibStride(width);
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    memset(&file, 0, sizeof file);
    memset(&info, 0, sizeof info);
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height;  // top-down, as captured
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = (DWORD)(file.bfOffBits + stride * height);
    FILE* out = fopen(path, "wb");
    if (!out) return false;
    bool ok = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info, sizeof info, 1, out) == 1 &&
              fwrite(bgr, stride * height, 1, out) == 1;
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    if (fclose(out) != 0) ok = false;
    return ok;
}

// Swaps blue and red and drops the row padding, so a 5-pixel row shrinks from 16 bytes to 15.
static bool WritePng(const char* path, const unsigned char* bgr, int width, int height)
{
    size_t stride = DibStride(width);
    std::vector<unsigned char> rgb((size_t)width * 3 * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = bgr + stride * y;
        unsigned char* to = &rgb[(size_t)width * 3 * y];
        for (int x = 0; x < width; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return WritePngFile(path, rgb.data(), width, height, (size_t)width * 3);
}

static bool EndsWithNoCase(const char* text, const char* end)
{
    size_t n = strlen(text);
    size_t m = strlen(end);
    // The length test must come first: with a text shorter than the ending, the pointer would
    // start before the text.
    return n >= m && CompareNoCase(text + n - m, end) == 0;
}

// Copies width x height pixels at (x, y) of source into a .png or .bmp file.
static bool SaveFromDc(HDC source, int x, int y, int width, int height, const char* path)
{
    if (!path || width <= 0 || height <= 0) return false;
    bool png = EndsWithNoCase(path, ".png");
    if (!png && !EndsWithNoCase(path, ".bmp")) return false;
    bool ok = false;
    void* bits = NULL;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memoryDc = CreateCompatibleDC(source);
    HBITMAP dib = memoryDc ? CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (dib && bits) {
        HGDIOBJ previous = SelectObject(memoryDc, dib);
        ok = BitBlt(memoryDc, 0, 0, width, height, source, x, y, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(memoryDc, previous);
        if (ok) ok = png ? WritePng(path, (const unsigned char*)bits, width, height)
                         : WriteBmp(path, (const unsigned char*)bits, width, height);
    }
    if (dib) DeleteObject(dib);
    if (memoryDc) DeleteDC(memoryDc);
    return ok;
}

bool HostScreenshot(HWND window, const char* path)
{
    RECT r;
    if (!IsWindow(window) || !GetWindowRect(window, &r)) return false;
    // The window DC holds what is on the screen; PrintWindow would ask the window to paint instead.
    HDC windowDc = GetWindowDC(window);
    if (!windowDc) return false;
    bool ok = SaveFromDc(windowDc, 0, 0, r.right - r.left, r.bottom - r.top, path);
    ReleaseDC(window, windowDc);
    return ok;
}

bool HostScreenshotArea(const RECT& area, const char* path)
{
    // What several windows show together (a menu and its submenu, a box over the clock) is
    // only on the screen; the area is cut to the screen first.
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    RECT cut;
    if (!IntersectRect(&cut, &area, &screen)) return false;
    HDC screenDc = GetDC(NULL);
    if (!screenDc) return false;
    bool ok = SaveFromDc(screenDc, cut.left, cut.top, cut.right - cut.left, cut.bottom - cut.top, path);
    ReleaseDC(NULL, screenDc);
    return ok;
}
