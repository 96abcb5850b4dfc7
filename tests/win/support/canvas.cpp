// Reading painted pixels back: a memory DC over a 32-bit DIB, and a few pixel counts.
#include "tests/win/support/canvas.h"

#include <stdio.h>
#include <string.h>

// Painting goes through a memory DC into a 32-bit DIB, whose bits are then read straight from
// memory. The constructor leaves pixels null if the DC or bitmap cannot be made, so ok() must hold
// before any pixel method is used. Fill, Count, CountOther and Snapshot flush GDI's batched
// drawing themselves, while At leaves that to its caller.
Canvas::Canvas(int w, int h, COLORREF fill) : width(w), height(h) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down, which the y * width + x index in At
    // depends on.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    dc = CreateCompatibleDC(NULL);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!dc || !bitmap) return;
    previous = SelectObject(dc, bitmap);
    pixels = (unsigned*)bits;
    Fill(fill);
}

void Canvas::Fill(COLORREF color) {
    // Drawing still batched would otherwise land on top of the new fill.
    GdiFlush();
    // A COLORREF keeps red in its low byte and the DIB keeps blue there: RGB(255, 0, 0) is
    // 0x0000FF and is stored as 0xFF0000.
    unsigned value = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    for (int i = 0; i < width * height; ++i) pixels[i] = value;
}

Canvas::~Canvas() {
    // A bitmap still selected into a DC cannot be deleted properly, so the old one goes back
    // first.
    if (dc && previous) SelectObject(dc, previous);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
}

COLORREF Canvas::At(int x, int y) const {
    unsigned v = pixels[y * width + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int Canvas::Count(const RECT& area, COLORREF color, bool inside) const {
    GdiFlush();
    int count = 0;
    // The whole canvas is scanned, so the area may reach past any edge.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            if (in == inside && At(x, y) == color) ++count;
        }
    return count;
}

int Canvas::CountOther(const RECT& area, COLORREF background) const {
    GdiFlush();
    int count = 0;
    // Only right and bottom are clipped here; left and top must not be negative.
    for (int y = area.top; y < area.bottom && y < height; ++y)
        for (int x = area.left; x < area.right && x < width; ++x)
            if (At(x, y) != background) ++count;
    return count;
}

std::string Canvas::Snapshot(const RECT& area) const {
    GdiFlush();
    std::string text;
    char cell[16];
    for (int y = area.top; y < area.bottom && y < height; ++y) {
        for (int x = area.left; x < area.right && x < width; ++x) {
            // The text shows the COLORREF, blue first: a pure red pixel reads 0000ff.
            snprintf(cell, sizeof cell, "%06lx ", (unsigned long)At(x, y));
            text += cell;
        }
        text += "\n";
    }
    return text;
}

RECT MakeRect(int left, int top, int right, int bottom) {
    RECT r;
    SetRect(&r, left, top, right, bottom);
    return r;
}

std::string StyleText(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

int TextWidthOnDisplay(const char* text, const char* face, int height) {
    HDC dc = CreateDCA("DISPLAY", NULL, NULL, NULL);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return size.cx;
}
