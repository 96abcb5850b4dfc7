// Times loading a list of 10,000 zones against reading the same file line by line, and counts
// the heap the loaded list holds, under Wine.
#include "bench/win/floor.h"
#include "config/config.h"
#include "minihost/harness.h"
#include "state/plugin_state.h"
#include "tests/win/support/resource_count.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

// The floor: every line of the file through the C library, nothing done with it.
static int ReadLineByLine(const char* path) {
    static char line[QN_LINE_SIZE];
    FILE* file = fopen(path, "rb");
    // -1 tells a file that did not open from an empty one, which gives 0.
    if (!file) return -1;
    int lines = 0;
    while (fgets(line, sizeof line, file)) ++lines;
    fclose(file);
    return lines;
}

// Walks the list itself, so main can compare what was really linked in with the number of zones
// written.
static int CountEntries() {
    int n = 0;
    for (WorldTimeEntry* e = gState.list.head; e; e = e->next) ++n;
    return n;
}

// Writes a list file of the wanted size, times loading and plain reading in turn, then measures
// the heap in one more load. The exit code is 0 only when both the last timed load and the last
// read found every zone.
int main(int argc, char** argv) {
    const int zones = argc > 1 ? atoi(argv[1]) : 10000;
    HostOptions options;
    options.watchErrorBoxes = false;
    HostStart(options);
    std::string folder;
    gState.moduleHandle = HostMakePluginFolder(&folder);
    std::string path = folder + "zonaro.ini";
    // Rule codes and tz zones mixed, as a real list has them.
    static const char* const kLocations[] = {"EU", "US", "IN", "America/Santiago", "AU", "Asia/Tehran"};
    FILE* out = fopen(path.c_str(), "wb");
    long fileBytes = 0;
    // Entry 7, for example, becomes "*WorldTime Zone_00007 + 7:45 US". Binary mode keeps \r\n as
    // written, so the summed fprintf results match the file's size.
    for (int i = 0; out && i < zones; ++i)
        fileBytes += fprintf(out, "*WorldTime Zone_%05d %c %d:%02d %s\r\n", i, i % 2 ? '+' : '-', i % 13,
                             i % 4 * 15, kLocations[i % 6]);
    if (out) fclose(out);

    const int rounds = 10;
    std::vector<double> load, read;
    int loaded = 0, lines = 0;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER t0, t1, t2;
        QueryPerformanceCounter(&t0);
        LoadWorldTimes();
        QueryPerformanceCounter(&t1);
        lines = ReadLineByLine(path.c_str());
        QueryPerformanceCounter(&t2);
        // Counting and clearing come after the last clock reading, so neither side is charged for
        // them, and each load starts from an empty list.
        loaded = CountEntries();
        ClearList(&gState.list);
        load.push_back(Microseconds(t0, t1));
        read.push_back(Microseconds(t1, t2));
    }

    // The heap is measured in a load of its own, keeping the counting out of the timed rounds. The
    // first snapshot is taken with the list empty, so the growth up to the second is what the load
    // left allocated.
    StartResourceCounting();
    ResourceCounts before = CurrentResourceCounts();
    LoadWorldTimes();
    ResourceCounts after = CurrentResourceCounts();
    ClearList(&gState.list);
    ResourceCounts cleared = CurrentResourceCounts();
    StopResourceCounting();

    printf("zones %d loaded %d lines %d file-bytes %ld\n", zones, loaded, lines, fileBytes);
    Report("list", load, read);
    // The last figure is subtracted as signed, since the heap may end below where it started.
    printf("heap-bytes %lu\nheap-blocks %d\nheap-left-after-clear %ld\n",
           (unsigned long)(after.heapBytes - before.heapBytes), after.heapBlocks - before.heapBlocks,
           (long)cleared.heapBytes - (long)before.heapBytes);
    HostRemovePluginFolder(gState.moduleHandle, folder);
    HostStop();
    return loaded == zones && lines == zones ? 0 : 1;
}
