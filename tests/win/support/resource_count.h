// Live GDI, USER, file-handle and heap-block counts of this test program, read through
// patched import-table entries (the system's own resource counters answer 0 under Wine).
#pragma once
#include <stddef.h>

struct ResourceCounts {
    int gdiObjects;   // DCs, bitmaps, fonts, brushes, pens, regions created and not deleted; window DCs not released
    int windows;      // windows created through CreateWindowExA that still exist
    int menus;        // menus created that still exist
    int timers;       // window timers set and not killed, on windows that still exist
    int files;        // handles from CreateFileA not yet closed
    int events;       // handles from CreateEventA not yet closed
    int heapBlocks;   // malloc/calloc/realloc blocks not yet freed
    size_t heapBytes;
};

// Patches this program's import entries; counting starts from zero. Idempotent.
void StartResourceCounting();
// Restores the original entries; the counts stay readable.
void StopResourceCounting();
ResourceCounts CurrentResourceCounts();
// A test expectation that every count of after equals the one of before.
void ExpectSameCounts(const ResourceCounts& before, const ResourceCounts& after);

// Points this program's import entry for dll!name at replacement (fault injection for
// failures that cannot be provoked otherwise) and gives the entry's previous value, which
// restores it when passed back; null when the program does not import that function.
void* ReplaceImport(const char* dll, const char* name, void* replacement);
