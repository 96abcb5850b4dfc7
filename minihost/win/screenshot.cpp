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

bool HostScreenshot(HWND window, const char* path)
{
    RECT r;
    if (!path || !IsWindow(window) || !GetWindowRect(window, &r)) return false;
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    bool png = EndsWithNoCase(path, ".png");
    if (!png && !EndsWithNoCase(path, ".bmp")) return false;

    // Everything the cleanup tests is set before the first goto, so a jump from any step releases
    // just what was obtained.
    bool ok = false;
    HDC windowDc = NULL;
    HDC memoryDc = NULL;
    HBITMAP dib = NULL;
    HGDIOBJ previous = NULL;
    void* bits = NULL;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // Negative height puts the top row first in memory, the order both writers rely on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;

    // The window DC holds what is on the screen; PrintWindow would ask the window to paint instead.
    windowDc = GetWindowDC(window);
    if (!windowDc) goto done;
    memoryDc = CreateCompatibleDC(windowDc);
    if (!memoryDc) goto done;
    dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!dib || !bits) goto done;
    previous = SelectObject(memoryDc, dib);
    ok = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
    // GDI may batch drawing calls; the copy must be finished before the pixels are read directly
    // through bits.
    GdiFlush();
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(memoryDc, previous);
    if (ok) ok = png ? WritePng(path, (const unsigned char*)bits, width, height)
                     : WriteBmp(path, (const unsigned char*)bits, width, height);
done:
    // The pixel memory belongs to the DIB section and goes with it, so the file must be written
    // before this.
    if (dib) DeleteObject(dib);
    if (memoryDc) DeleteDC(memoryDc);
    if (windowDc) ReleaseDC(window, windowDc);
    return ok;
}
