// Times SynchronizeOnline fetching one URL into a file: the median of several rounds, the
// fastest, and their spread.
#include "config/config.h"
#include "minihost/harness.h"
#include "state/plugin_state.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

// The copy from the round before written out to disk, as a copy from an earlier day is, so
// that replacing it costs what it costs a user (curl's copies are written out alike).
static void SettleOnDisk(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(file);
    CloseHandle(file);
    Sleep(1000);   // the file system's own work for the flush is over long before
}

static int CompareTimes(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: download_bench URL FILE [ROUNDS]\n");
        return 2;
    }
    int rounds = argc > 3 ? atoi(argv[3]) : 5;
    if (rounds <= 0) rounds = 5;
    HostOptions options;
    HostStart(options);
    gState.hostWindow = HostWindow();
    CopyText(gState.settings.onlineUrl, sizeof gState.settings.onlineUrl, argv[1]);
    CopyText(gState.onlinePath, sizeof gState.onlinePath, argv[2]);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double fastest = 1e30, sum = 0, squares = 0;
    enum { MAX_ROUNDS = 64 };
    if (rounds > MAX_ROUNDS) rounds = MAX_ROUNDS;
    double times[MAX_ROUNDS];
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        SettleOnDisk(argv[2]);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        bool ok = SynchronizeOnline();
        QueryPerformanceCounter(&t1);
        if (!ok) failures++;
        double s = (double)(t1.QuadPart - t0.QuadPart) / (double)frequency.QuadPart;
        times[i] = s;
        if (s < fastest) fastest = s;
        sum += s;
        squares += s * s;
    }
    double variance = rounds > 1 ? (squares - sum * sum / rounds) / (rounds - 1) : 0;
    qsort(times, rounds, sizeof times[0], CompareTimes);
    double median = rounds % 2 ? times[rounds / 2] : (times[rounds / 2 - 1] + times[rounds / 2]) / 2;
    printf("SynchronizeOnline: %.6f s (median of %d, %d failed; fastest %.6f s)\n", median, rounds, failures, fastest);
    // The standard deviation of the rounds, the run's noise on this side.
    printf("SynchronizeOnline-spread: %.6f s\n", variance > 0 ? sqrt(variance) : 0.0);
    HostStop();
    return failures ? 1 : 0;
}
