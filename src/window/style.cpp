// Reads the host's style into DisplayStyle, sizes the window for its texts and places it on screen.
#include "window/window.h"

#include "state/plugin_state.h"
#include "window/geometry.h"
#include "window/list_text.h"

#include <stdlib.h>
#include <string.h>

// The reader's answer copied at once: the host's buffer is reused by its next call.
static void ReadText(const char* file, const char* key, const char* defaultText, char* out) {
    const char* text = ReadString(file, key, defaultText);
    CopyText(out, TEXT_SIZE, text ? text : defaultText);
}

static void ReadTexture(const char* file, const char* key, StyleItem* item) {
    char texture[TEXT_SIZE];
    ReadText(file, key, "Flat Gradient Vertical", texture);
    if (item) ParseItem(texture, item);
}

static StyleItem* NewStyleItem() {
    return (StyleItem*)calloc(1, sizeof(StyleItem));
}

// A record that could not be allocated counts as one with a background of its own.
static bool Inherits(const StyleItem* item) {
    return item && item->inheritsBackground != 0;
}

// Widest of every zone name, the sample time and "[empty]"; 0 when the display cannot be measured.
static int MeasureWidestText() {
    DisplayStyle& s = gState.style;
    int widest = 0;
    HDC dc = CreateDCA("DISPLAY", NULL, NULL, NULL);
    if (!dc) return widest;
    HGDIOBJ previous = s.font ? SelectObject(dc, s.font) : NULL;
    SIZE size;
    // A list of thousands would cost one call into GDI a name: the ASCII characters' widths,
    // read once, measure those names the same way (an extent is the sum of its characters'
    // advances); only names with other bytes are measured by GDI, UTF-8 ones as Unicode.
    int widths[128];
    bool tabled = GetCharWidth32A(dc, 0, 127, widths) != 0;
    for (const WorldTimeEntry* e = gState.list.head; e; e = e->next) {
        int width = tabled ? AsciiTextWidth(e->name, widths) : -1;
        if (width < 0 && MeasureListText(dc, e->name, (int)strlen(e->name), &size)) width = size.cx;
        if (width > widest) widest = width;
    }
    const char* sample = gState.settings.twelveHourDisplay ? "10:57 PM" : "22:57";
    if (GetTextExtentPoint32A(dc, sample, (int)strlen(sample), &size) && size.cx > widest)
        widest = size.cx;
    if (GetTextExtentPoint32A(dc, "[empty]", 7, &size) && size.cx > widest) widest = size.cx;
    if (previous) SelectObject(dc, previous);
    DeleteDC(dc);
    return widest;
}

static void FreeTextures() {
    DisplayStyle& s = gState.style;
    free(s.toolbarTexture);
    free(s.panelTexture);
    s.toolbarTexture = NULL;
    s.panelTexture = NULL;
}

void FreeStyle() {
    DisplayStyle& s = gState.style;
    FreeTextures();
    if (s.font) DeleteObject(s.font);
    s.font = NULL;
}

// One font for every paint and measure until the style is read again.
static void MakeStyleFont() {
    DisplayStyle& s = gState.style;
    if (s.font) DeleteObject(s.font);
    s.font = CreateFontA(s.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, s.fontFace);
}

// Where layered windows work the window may lie anywhere on the virtual screen; elsewhere
// only on the primary one.
void MeasureScreen() {
    DisplayStyle& s = gState.style;
    if (gState.transparencySupported) {
        s.screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        s.screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        s.screenWidth = GetSystemMetrics(SM_CXSCREEN);
        s.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    }
}

// The work area of the monitor nearest to the window (the one it lies on, if any).
static bool NearestWorkArea(const RECT& window, Box* work) {
    HMONITOR nearest = MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    if (!nearest || !GetMonitorInfoA(nearest, &info)) return false;
    Box area = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    *work = area;
    return true;
}

// A window wider than the work area of its monitor could never be seen whole (its time, in
// the middle, would sit at the screen's edge): it is held to that width, and painting cuts the
// name with an ellipsis. Every narrower window keeps the width of its texts.
static void HoldWithinWorkArea() {
    DisplayStyle& s = gState.style;
    Box at = BoxAt(gState.settings.x, gState.settings.y, s.windowWidth, s.windowHeight);
    RECT window = {at.left, at.top, at.right, at.bottom};
    Box work;
    if (NearestWorkArea(window, &work)) s.windowWidth = WidthWithinArea(s.windowWidth, work);
}

// Negative positions are fine where a monitor lies left of or above the primary one; a window
// that no monitor shows at all could never be seen or dragged back, so it moves onto the
// work area of the nearest one.
void KeepOnSomeMonitor() {
    Settings& p = gState.settings;
    const DisplayStyle& s = gState.style;
    // Held within the screen's far edges by now, so these sums cannot overflow.
    RECT window = {p.x, p.y, p.x + s.windowWidth, p.y + s.windowHeight};
    if (MonitorFromRect(&window, MONITOR_DEFAULTTONULL)) return;
    Box work;
    if (NearestWorkArea(window, &work)) MoveIntoArea(&p.x, &p.y, s.windowWidth, s.windowHeight, work);
}

void ReadStyle() {
    DisplayStyle& s = gState.style;
    // A "qn" host answers its readers from the current style when given no file at all.
    char path[TEXT_SIZE] = "";
    const char* version = GetQNVersion();
    if (!(version && IsInString(version, "qn"))) {
        const char* current = stylePath(NULL);
        CopyText(path, sizeof path, current ? current : "");
    }

    char textColor[TEXT_SIZE];
    char fontText[TEXT_SIZE];
    ReadText(stylePath(NULL), "*textColor:", "#000000", textColor);
    char toolbarTextColor[TEXT_SIZE];
    ReadText(stylePath(NULL), "toolbar.textColor:", textColor, toolbarTextColor);
    CopyText(textColor, sizeof textColor, toolbarTextColor);
    ReadText(path, "*font:", "Tahoma", fontText);
    s.bevelWidth = ReadInt(path, "bevelWidth:", 1);
    s.borderWidth = ReadInt(path, "borderWidth:", 1);
    s.borderColor = ReadColor(path, "borderColor:", "#000000");
    ReadText(path, "toolbar.font:", fontText, s.fontFace);
    s.fontHeight = CapFontHeight(ReadInt(path, "toolbar.fontHeight:", 12));
    MakeStyleFont();

    s.windowWidth = WindowWidthFor(MeasureWidestText(), s.borderWidth);
    s.windowHeight = WindowHeightFor(s.borderWidth);
    MeasureScreen();
    HoldWithinWorkArea();
    ClampToScreen(&gState.settings.x, &gState.settings.y, s.windowWidth, s.windowHeight,
                  s.screenWidth, s.screenHeight);
    KeepOnSomeMonitor();

    s.toolbarColor = ReadColor(path, "toolbar.color:", "#777777");
    s.toolbarColorTo = ReadColor(path, "toolbar.colorTo:", "#222222");

    FreeTextures();
    s.toolbarTexture = NewStyleItem();
    s.panelTexture = NewStyleItem();
    StyleItem* windowLabel = NewStyleItem();
    StyleItem* label = NewStyleItem();
    StyleItem* clock = NewStyleItem();
    ReadTexture(path, "toolbar:", s.toolbarTexture);
    ReadTexture(path, "toolbar.windowLabel:", windowLabel);
    ReadTexture(path, "toolbar.label:", label);
    ReadTexture(path, "toolbar.clock:", clock);

    PanelKeys keys = ChoosePanelKeys(Inherits(windowLabel), Inherits(label), Inherits(clock));
    ReadTexture(path, keys.textureKey, s.panelTexture);
    if (keys.colorKey) {
        s.panelColor = ReadColor(path, keys.colorKey, "#888888");
        s.panelColorTo = ReadColor(path, keys.colorToKey, "#333333");
    }
    s.timeTextColor = ReadColor(path, keys.timeTextColorKey, textColor);
    s.nameTextColor = ReadColor(path, keys.nameTextColorKey, textColor);

    free(clock);
    free(label);
    free(windowLabel);
}

void Relayout() {
    ReadStyle();
    MoveWindow(gState.pluginWindow, gState.settings.x, gState.settings.y, gState.style.windowWidth,
               gState.style.windowHeight, TRUE);
    SetWindowPos(gState.pluginWindow, gState.settings.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST,
                 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}
