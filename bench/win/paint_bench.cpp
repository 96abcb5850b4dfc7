// Times one paint of the clock against the least a paint can do: fill a bitmap of its size and blit it.
#include "minihost/harness.h"
#include "plugin/plugin_state.h"
#include "window/window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (double)(to.QuadPart - from.QuadPart) / (double)frequency.QuadPart;
}

// The floor: a compatible bitmap of the window's size, filled and copied once.
static void ReferencePaint(HDC target, int width, int height, HBRUSH brush) {
    HDC memory = CreateCompatibleDC(NULL);
    if (!memory) return;
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    if (!bitmap) {
        DeleteDC(memory);
        return;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT rect = {0, 0, width, height};
    FillRect(memory, &rect, brush);
    BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

static void AddZone(const char* name, const char* timeText) {
    WorldTimeEntry* e = NewEntry(name, true, 0, 0, "");
    if (!e) return;
    CopyText(e->timeText, TIME_TEXT_SIZE, timeText);
    AppendEntry(&gState.list, e);
}

int main(int argc, char** argv) {
    int paints = argc > 1 ? atoi(argv[1]) : 5000;
    const char* style = argc > 2 ? argv[2] : ZONARO_SOURCE_DIR "/docs/styles/dark.style";
    if (paints <= 0) paints = 5000;
    HostOptions options;
    options.stylePath = style;
    options.watchErrorBoxes = false;
    HostStart(options);
    AddZone("New_York", "10:57 PM");
    gState.settings.twelveHourDisplay = true;
    ReadStyle();
    const int width = gState.style.windowWidth, height = gState.style.windowHeight;

    // The target is what a window DC would be: a bitmap in the display's own format.
    HDC screen = GetDC(NULL);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP targetBitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previousTarget = SelectObject(target, targetBitmap);
    HBRUSH brush = CreateSolidBrush(RGB(0x30, 0x30, 0x30));

    PaintClock(target);        // warm the font cache and both code paths
    ReferencePaint(target, width, height, brush);
    // Interleaved rounds, the fastest of each kept, so that other load on the machine
    // does not fall on one side only.
    const int rounds = 10;
    const int perRound = paints / rounds > 0 ? paints / rounds : 1;
    double clock = 1e30, reference = 1e30, gradients = 1e30;
    RECT whole = {0, 0, width, height};
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER t0, t1, t2, t3;
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < perRound; ++i) PaintClock(target);
        QueryPerformanceCounter(&t1);
        for (int i = 0; i < perRound; ++i) ReferencePaint(target, width, height, brush);
        QueryPerformanceCounter(&t2);
        // The host's share: the outer gradient over the whole window (the panel is smaller).
        for (int i = 0; i < perRound; ++i)
            MakeGradient(target, whole, gState.style.toolbarTexture->gradientType,
                         gState.style.toolbarColor, gState.style.toolbarColorTo,
                         gState.style.toolbarTexture->interlaced != 0,
                         gState.style.toolbarTexture->bevelStyle,
                         gState.style.toolbarTexture->bevelPosition, gState.style.bevelWidth,
                         gState.style.borderColor, gState.style.borderWidth);
        QueryPerformanceCounter(&t3);
        double c = Seconds(t0, t1) * 1e6 / perRound, r = Seconds(t1, t2) * 1e6 / perRound;
        double g = Seconds(t2, t3) * 1e6 / perRound;
        if (c < clock) clock = c;
        if (r < reference) reference = r;
        if (g < gradients) gradients = g;
    }

    printf("window %dx%d, %d rounds of %d paints each, fastest round kept\n", width, height,
           rounds, perRound);
    printf("PaintClock:             %8.2f us per paint\n", clock);
    printf("fill + blit (floor):    %8.2f us per paint\n", reference);
    printf("ratio:                  %8.2f (target: within 3)\n", reference > 0 ? clock / reference : 0.0);
    printf("host outer gradient:    %8.2f us of each paint (host code)\n", gradients);

    DeleteObject(brush);
    SelectObject(target, previousTarget);
    DeleteObject(targetBitmap);
    DeleteDC(target);
    ReleaseDC(NULL, screen);
    ClearList(&gState.list);
    FreeStyle();
    HostStop();
    return 0;
}
