// Paints the clock: the style's gradients and the two text rows, off-screen, then one copy to the target.
#include "window/paint.h"

#include "state/plugin_state.h"
#include "window/window.h"
#include "window/geometry.h"
#include "window/list_text.h"

#include <string.h>

// Every text is drawn with these flags: centred on one line, '&' shown as itself, cut with an
// ellipsis when too wide.
static const UINT kTextFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS;
static_assert(kTextFlags == 0x40825, "the text flags of every row");

// Stands in for a texture not parsed yet (a paint before the first ReadStyle).
static const StyleItem kNoTexture = {};

static const StyleItem* TextureOrNone(const StyleItem* item) {
    return item ? item : &kNoTexture;
}

// Border and bevel widths come straight from the style file; the host's gradient is never
// asked for more than fills the bitmap, nor for a negative width.
static int WidthWithin(int width, int windowWidth, int windowHeight) {
    int largest = windowWidth > windowHeight ? windowWidth : windowHeight;
    if (width < 0) return 0;
    return width > largest ? largest : width;
}

static void DrawRow(HDC dc, const Box& box, const char* text, COLORREF color) {
    RECT rect;
    SetRect(&rect, box.left, box.top, box.right, box.bottom);
    SetTextColor(dc, color);
    DrawListText(dc, text, (int)strlen(text), &rect, kTextFlags);
}

static void DrawClock(HDC target, const RECT& client) {
    const DisplayStyle& s = gState.style;
    int width = s.windowWidth, height = s.windowHeight;
    // ReadStyle keeps the sides within MAX_WINDOW_SIDE; an empty window has nothing to show.
    if (width <= 0 || height <= 0 || width > MAX_WINDOW_SIDE || height > MAX_WINDOW_SIDE) return;
    const StyleItem* toolbar = TextureOrNone(s.toolbarTexture);
    const StyleItem* panel = TextureOrNone(s.panelTexture);
    int border = WidthWithin(s.borderWidth, width, height);
    int bevel = WidthWithin(s.bevelWidth, width, height);

    HDC memory = CreateCompatibleDC(NULL);
    if (!memory) return;
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    if (!bitmap) {
        DeleteDC(memory);
        return;
    }
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);

    MakeGradient(memory, client, toolbar->gradientType, s.toolbarColor, s.toolbarColorTo,
                 toolbar->interlaced != 0, toolbar->bevelStyle, toolbar->bevelPosition, bevel,
                 s.borderColor, border);
    Box nameBox = NameRowBox(width, height, s.borderWidth);
    Box timeBox = TimeRowBox(width, height, s.borderWidth);
    if (!panel->inheritsBackground) {
        RECT panelRect;
        SetRect(&panelRect, timeBox.left, timeBox.top, timeBox.right, timeBox.bottom);
        MakeGradient(memory, panelRect, panel->gradientType, s.panelColor, s.panelColorTo,
                     panel->interlaced != 0, panel->bevelStyle, panel->bevelPosition, bevel, 0, 0);
    }

    // The style's font: selected and restored here, deleted only with the style.
    HGDIOBJ previousFont = s.font ? SelectObject(memory, s.font) : NULL;
    SetBkMode(memory, TRANSPARENT);
    if (gState.listEmpty || !gState.list.current) {
        DrawRow(memory, nameBox, "[empty]", s.nameTextColor);
    } else {
        DrawRow(memory, nameBox, gState.list.current->name, s.nameTextColor);
        DrawRow(memory, timeBox, gState.list.current->timeText, s.timeTextColor);
    }
    if (previousFont) SelectObject(memory, previousFont);

    BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void PaintClock(HDC target) {
    RECT client;
    if (!gState.pluginWindow || !GetClientRect(gState.pluginWindow, &client))
        SetRect(&client, 0, 0, gState.style.windowWidth, gState.style.windowHeight);
    DrawClock(target, client);
}

LRESULT OnPaint(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc) DrawClock(dc, client);
    EndPaint(window, &paint);
    return 0;
}
