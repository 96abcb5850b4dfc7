// What the Wine benchmarks share: the floor paint, timing, and each row's figures as bench.sh reads them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

double Microseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to);
// The least a flicker-free paint does: a compatible bitmap of the size, filled, copied once.
void FloorPaint(HDC target, int width, int height, HBRUSH brush);
double Median(std::vector<double> values);
// Prints "NAME-plugin-us", "NAME-floor-us" (the medians of the rounds) and "NAME-noise-us", the
// standard deviation of the rounds' differences (each round measures both sides back to back).
void Report(const char* name, const std::vector<double>& plugin, const std::vector<double>& floor);
// Runs the bare program (bare_fetch.exe) with its arguments, each quoted as the C runtime reads
// it back, and waits for it: its exit code, the status it got (0 when it did not start).
DWORD RunBare(const char* exe, const std::vector<std::string>& arguments);
