// What the Wine benchmarks share: the floor paint, the bare request's process, timing, and each
// row's figures as bench.sh reads them.
#include "bench/win/floor.h"

#include <algorithm>
#include <math.h>
#include <stdio.h>

double Microseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // The subtraction is in whole ticks; scaling then happens in double, so fractions of a
    // microsecond survive: 25 ticks at 10 MHz give 2.5.
    return (double)(to.QuadPart - from.QuadPart) * 1e6 / (double)frequency.QuadPart;
}

void FloorPaint(HDC target, int width, int height, HBRUSH brush) {
    HDC memory = CreateCompatibleDC(NULL);
    if (!memory) return;
    // Made compatible with the target, not with the memory DC: a fresh memory DC holds a
    // monochrome bitmap, so one matched to it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    if (!bitmap) {
        DeleteDC(memory);
        return;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT rect = {0, 0, width, height};
    FillRect(memory, &rect, brush);
    BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while a DC has it selected, so the old one goes back first. The
    // brush stays the caller's.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// Sorts its own copy, leaving the caller's rounds in order. {3, 1, 2} gives 2, {4, 1, 3, 2} gives
// 2.5, and no values give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Report(const char* name, const std::vector<double>& plugin, const std::vector<double>& floor) {
    // Rounds are paired by index, so the noise covers only those both sides have, while the
    // medians use every value.
    size_t n = plugin.size() < floor.size() ? plugin.size() : floor.size();
    double mean = 0;
    for (size_t i = 0; i < n; ++i) mean += plugin[i] - floor[i];
    mean = n ? mean / n : 0;
    double squares = 0;
    for (size_t i = 0; i < n; ++i) squares += (plugin[i] - floor[i] - mean) * (plugin[i] - floor[i] - mean);
    // Sample deviation, dividing by n - 1: differences of 1, 2 and 3 have mean 2 and squares 2, so
    // noise 1. A single round gives 0.
    double noise = n > 1 ? sqrt(squares / (n - 1)) : 0;
    printf("%s-plugin-us %.3f\n%s-floor-us %.3f\n%s-noise-us %.3f\n", name, Median(plugin), name, Median(floor),
           name, noise);
}

// An argument as the C runtime reads it back: in quotes, each quote inside escaped.
static std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) out += *p == '"' ? std::string("\\\"") : std::string(1, *p);
    return out + "\"";
}

DWORD RunBare(const char* exe, const std::vector<std::string>& arguments) {
    // The program's name is also the first word of the command line, so that the arguments start
    // at argv[1] in the new process.
    std::string line = Quoted(exe);
    for (const std::string& argument : arguments) line += " " + Quoted(argument.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessA(exe, &line[0], NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &startup, &started)) return 0;
    // Without the wait, the exit code read below could be that of a process still running.
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return code;
}
