// Window size, on-screen clamping, row rectangles and the choice of the inner panel's texture.
#pragma once

struct Box { int left, top, right, bottom; };

// The largest window side a style can produce; garbage border widths are held to it.
enum { MAX_WINDOW_SIDE = 2048 };

int WindowWidthFor(int widestText, int borderWidth);
int WindowHeightFor(int borderWidth);
int CapFontHeight(int fontHeight);
// An ASCII text's width as the sum of its characters' widths (widths[c] for each byte c);
// -1 when it holds a byte of 128 or more, which the table does not cover.
int AsciiTextWidth(const char* text, const int widths[128]);
// The window's rectangle at x, y; a far edge past the int range is held at its end.
Box BoxAt(int x, int y, int width, int height);
// A window wider than area is held to the area's width; a narrower one, or any window over an
// empty area, keeps its own.
int WidthWithinArea(int width, Box area);
// Pulls the far edges back inside the screen; the near side is left alone.
void ClampToScreen(int* x, int* y, int width, int height, int screenWidth, int screenHeight);
// Moves a window of width x height at *x, *y into area: inside it where the window fits,
// against its left or top edge where it does not.
void MoveIntoArea(int* x, int* y, int width, int height, Box area);
Box NameRowBox(int windowWidth, int windowHeight, int borderWidth);
Box TimeRowBox(int windowWidth, int windowHeight, int borderWidth);
// Re-anchors one coordinate after a display change: a window past the old middle keeps its
// distance from the far edge.
int ReanchorCoordinate(int position, int oldSize, int newSize);

// Which style keys feed the inner panel and the two text colours, by which of the
// window label, label and clock inherit their background.
struct PanelKeys {
    const char* textureKey;      // texture text parsed into the panel
    const char* colorKey;        // null when the panel is not drawn (nothing read)
    const char* colorToKey;
    const char* timeTextColorKey;
    const char* nameTextColorKey;
};
PanelKeys ChoosePanelKeys(bool windowLabelInherits, bool labelInherits, bool clockInherits);
