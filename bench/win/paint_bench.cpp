// Times one paint of the clock against the least a paint can do: fill a bitmap of its size and blit it.
#include "bench/win/floor.h"
#include "minihost/harness.h"
#include "state/plugin_state.h"
#include "window/window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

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
    FloorPaint(target, width, height, brush);
    // Interleaved rounds, so that other load on the machine does not fall on one side only.
    const int rounds = 10;
    const int perRound = paints / rounds > 0 ? paints / rounds : 1;
    std::vector<double> clock, reference;
    double gradients = 1e30;
    RECT whole = {0, 0, width, height};
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER t0, t1, t2, t3;
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < perRound; ++i) PaintClock(target);
        QueryPerformanceCounter(&t1);
        for (int i = 0; i < perRound; ++i) FloorPaint(target, width, height, brush);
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
        clock.push_back(Microseconds(t0, t1) / perRound);
        reference.push_back(Microseconds(t1, t2) / perRound);
        double g = Microseconds(t2, t3) / perRound;
        if (g < gradients) gradients = g;
    }

    printf("window %dx%d, %d rounds of %d paints each\n", width, height, rounds, perRound);
    Report("memory-paint", clock, reference);   // PaintClock against fill + blit, us per paint
    printf("host-outer-gradient-us %.2f\n", gradients);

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
