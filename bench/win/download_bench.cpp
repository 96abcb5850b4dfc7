// Times SynchronizeOnline fetching one URL into a file, fastest of several rounds, and their spread.
#include "config/config.h"
#include "minihost/harness.h"
#include "plugin/plugin_state.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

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
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        bool ok = SynchronizeOnline();
        QueryPerformanceCounter(&t1);
        if (!ok) failures++;
        double s = (double)(t1.QuadPart - t0.QuadPart) / (double)frequency.QuadPart;
        if (s < fastest) fastest = s;
        sum += s;
        squares += s * s;
    }
    double variance = rounds > 1 ? (squares - sum * sum / rounds) / (rounds - 1) : 0;
    printf("SynchronizeOnline: %.4f s (fastest of %d, %d failed)\n", fastest, rounds, failures);
    // The standard deviation of the rounds, the run's noise on this side.
    printf("SynchronizeOnline-spread: %.6f s\n", variance > 0 ? sqrt(variance) : 0.0);
    HostStop();
    return failures ? 1 : 0;
}
