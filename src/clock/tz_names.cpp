// Names of the embedded tz database: lookup ignoring case, the list, and the nearest names to a typo.
#include "clock/tz_names.h"

#include "clock/tz_table.h"

#include <string.h>

static char Fold(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c; }

static int CompareFolded(const char* a, const char* b) {
    while (*a && Fold(*a) == Fold(*b)) ++a, ++b;
    return (unsigned char)Fold(*a) - (unsigned char)Fold(*b);
}

int TzNameCount() { return kTzNameCount; }

const char* TzNameAt(int index) { return kTzNameText + kTzNames[index].text; }

int TzZoneOfName(int index) { return kTzNames[index].zone; }

int TzFindZone(const char* name) {
    int lo = 0, hi = kTzNameCount;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareFolded(name, TzNameAt(mid));
        if (c == 0) return kTzNames[mid].zone;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

int ZoneForLocation(const char* location) {
    return strchr(location, '/') ? TzFindZone(location) : -1;
}

enum { MAX_COMPARED = 64 };

// Edits (insert, delete, replace a character, case ignored) from a to b; texts past
// MAX_COMPARED characters are compared over their first MAX_COMPARED.
static int EditDistance(const char* a, const char* b) {
    int row[MAX_COMPARED + 1];
    int lb = (int)strnlen(b, MAX_COMPARED);
    for (int j = 0; j <= lb; ++j) row[j] = j;
    for (int i = 1; i <= MAX_COMPARED && a[i - 1]; ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= lb; ++j) {
            int above = row[j];
            int best = diagonal + (Fold(a[i - 1]) != Fold(b[j - 1]));
            if (above + 1 < best) best = above + 1;
            if (row[j - 1] + 1 < best) best = row[j - 1] + 1;
            row[j] = best;
            diagonal = above;
        }
    }
    return row[lb];
}

int TzNearestNames(const char* name, int* out, int max) {
    int distances[MAX_NEAREST];
    if (max > MAX_NEAREST) max = MAX_NEAREST;
    int found = 0;
    for (int i = 0; i < kTzNameCount; ++i) {
        int d = EditDistance(name, TzNameAt(i));
        // Insertion into the sorted few; equal distances keep the table's order.
        int at = found;
        while (at > 0 && distances[at - 1] > d) --at;
        if (at >= max) continue;
        if (found < max) ++found;
        for (int k = found - 1; k > at; --k) {
            out[k] = out[k - 1];
            distances[k] = distances[k - 1];
        }
        out[at] = i;
        distances[at] = d;
    }
    return found;
}
