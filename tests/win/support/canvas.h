// A 32-bit top-down DIB selected into a memory DC, for reading back what the plugin painted.
#pragma once
#include <windows.h>
#include <string>

struct Canvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ previous = NULL;
    unsigned* pixels = NULL;   // 0x00RRGGBB, row after row from the top
    int width = 0;
    int height = 0;

    Canvas(int w, int h, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return pixels != NULL; }
    void Fill(COLORREF color);
    COLORREF At(int x, int y) const;   // call GdiFlush first after drawing
    // Pixels of exactly this colour inside (or, with inside false, outside) the area.
    int Count(const RECT& area, COLORREF color, bool inside = true) const;
    // Pixels of any colour other than background inside the area.
    int CountOther(const RECT& area, COLORREF background) const;
    // Copies the area's pixels (as text of hex values) for comparing two renderings.
    std::string Snapshot(const RECT& area) const;
};

RECT MakeRect(int left, int top, int right, int bottom);
// The text's width on the display in the font the plugin would make of this face and height.
int TextWidthOnDisplay(const char* text, const char* face, int height);
// The style text "key: value" lines, each closed by CR LF.
std::string StyleText(std::initializer_list<const char*> lines);
