// Window size, on-screen clamping, row rectangles and the panel key table: the arithmetic of the window.
#include "window/geometry.h"

#include <limits.h>
#include <stddef.h>

// A style's borderWidth is whatever the file says, so the sums below are done in 64 bits and
// each side of the window is kept within 0..MAX_WINDOW_SIDE (2048): a border of a billion
// pixels gives a window of 2048 pixels a side (one paint's bitmap stays under 16 MB) instead
// of an overflow, and a negative side becomes an empty window that paints nothing.
// Ordinary styles never come near either bound.
static int SideWithinBounds(long long side) {
    if (side < 0) return 0;
    if (side > MAX_WINDOW_SIDE) return MAX_WINDOW_SIDE;
    return (int)side;
}

static int Saturate(long long value) {
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return (int)value;
}

static int Within(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

int WindowWidthFor(int widestText, int borderWidth) {
    return SideWithinBounds((long long)widestText + 2LL * borderWidth + 10);
}

int WindowHeightFor(int borderWidth) {
    return SideWithinBounds(2LL * borderWidth + 33);
}

int CapFontHeight(int fontHeight) {
    return fontHeight > 12 ? 12 : fontHeight;
}

int AsciiTextWidth(const char* text, const int widths[128]) {
    int width = 0;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c) {
        if (*c >= 128) return -1;
        width += widths[*c];
    }
    return width;
}

Box BoxAt(int x, int y, int width, int height) {
    Box box = {x, y, Saturate((long long)x + width), Saturate((long long)y + height)};
    return box;
}

int WidthWithinArea(int width, Box area) {
    long long areaWidth = (long long)area.right - area.left;
    return areaWidth > 0 && width > areaWidth ? (int)areaWidth : width;
}

void ClampToScreen(int* x, int* y, int width, int height, int screenWidth, int screenHeight) {
    if ((long long)*x + width > screenWidth) *x = Saturate((long long)screenWidth - width);
    if ((long long)*y + height > screenHeight) *y = Saturate((long long)screenHeight - height);
}

static int IntoRange(int position, int size, int low, int high) {
    if ((long long)position + size > high) position = Saturate((long long)high - size);
    return position < low ? low : position;
}

void MoveIntoArea(int* x, int* y, int width, int height, Box area) {
    *x = IntoRange(*x, width, area.left, area.right);
    *y = IntoRange(*y, height, area.top, area.bottom);
}

// The rows are kept inside the window, and an impossible row (a border wider than the
// window) collapses to an empty one, so nothing is ever drawn outside the client area.
static Box ClippedBox(long long left, long long top, long long right, long long bottom,
                      int windowWidth, int windowHeight) {
    int w = windowWidth < 0 ? 0 : windowWidth;
    int h = windowHeight < 0 ? 0 : windowHeight;
    Box box;
    box.left = (int)(left < 0 ? 0 : left > w ? w : left);
    box.top = (int)(top < 0 ? 0 : top > h ? h : top);
    box.right = Within((int)(right < 0 ? 0 : right > w ? w : right), box.left, w);
    box.bottom = Within((int)(bottom < 0 ? 0 : bottom > h ? h : bottom), box.top, h);
    return box;
}

Box NameRowBox(int windowWidth, int windowHeight, int borderWidth) {
    long long m = (long long)borderWidth + 3;
    return ClippedBox(m, m, windowWidth - m, (long long)borderWidth + 15, windowWidth, windowHeight);
}

Box TimeRowBox(int windowWidth, int windowHeight, int borderWidth) {
    long long m = (long long)borderWidth + 3;
    return ClippedBox(m, (long long)borderWidth + 16, windowWidth - m, windowHeight - m,
                      windowWidth, windowHeight);
}

int ReanchorCoordinate(int position, int oldSize, int newSize) {
    // Strictly past the old middle (C division truncates toward zero).
    if (position > oldSize / 2) return Saturate((long long)position + newSize - oldSize);
    return position;
}

PanelKeys ChoosePanelKeys(bool windowLabelInherits, bool labelInherits, bool clockInherits) {
    static const PanelKeys windowLabelPanel = {
        "toolbar.windowLabel:", "toolbar.windowLabel.color:", "toolbar.windowLabel.colorTo:",
        "toolbar.windowLabel.textColor:", "toolbar.textColor:"};
    static const PanelKeys windowLabelPanelLabelName = {
        "toolbar.windowLabel:", "toolbar.windowLabel.color:", "toolbar.windowLabel.colorTo:",
        "toolbar.windowLabel.textColor:", "toolbar.label.textColor:"};
    static const PanelKeys labelPanel = {
        "toolbar.label:", "toolbar.label.color:", "toolbar.label.colorTo:",
        "toolbar.label.textColor:", "toolbar.windowLabel.textColor:"};
    static const PanelKeys clockPanel = {
        "toolbar.clock:", "toolbar.clock.color:", "toolbar.clock.colorTo:",
        "toolbar.clock.textColor:", "toolbar.windowLabel.textColor:"};
    // All three inherit: the panel inherits too and no panel colour is read.
    static const PanelKeys noPanel = {
        "toolbar.windowLabel:", NULL, NULL,
        "toolbar.windowLabel.textColor:", "toolbar.label.textColor:"};

    bool wl = windowLabelInherits, lb = labelInherits, cl = clockInherits;
    if (!wl && !lb && !cl) return windowLabelPanel;
    if (!wl && lb) return windowLabelPanelLabelName;
    if (!wl && !lb && cl) return windowLabelPanelLabelName;
    if (wl && !lb) return labelPanel;
    if (wl && lb && !cl) return clockPanel;
    return noPanel;
}
