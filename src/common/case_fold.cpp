// Case folding of names: Unicode's simple folding for UTF-8, ASCII letters for other bytes.
#include "common/case_fold.h"

#include "common/encoding.h"

#include <string.h>

namespace {
struct FoldRun {
    unsigned long first;
    unsigned short count;
    unsigned char stride;
    long distance;
};
#include "common/case_fold_table.h"
}  // namespace

unsigned long FoldCodePoint(unsigned long cp) {
    // The last run that starts at or before cp; runs never overlap.
    size_t lo = 0, hi = sizeof kFoldRuns / sizeof kFoldRuns[0];
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (kFoldRuns[mid].first <= cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0) return cp;
    const FoldRun& run = kFoldRuns[lo - 1];
    unsigned long offset = cp - run.first;
    if (offset % run.stride || offset / run.stride >= run.count) return cp;
    return (unsigned long)((long)cp + run.distance);
}

static unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c; }

static unsigned long long HashStep(unsigned long long hash, unsigned long value) {
    for (int i = 0; i < 4; ++i, value >>= 8) hash = (hash ^ (value & 0xFF)) * 1099511628211ull;
    return hash;
}

// FNV-1a over what SameZoneName compares: folded code points, or ASCII-folded bytes. A UTF-8
// name and an ANSI one are never one name, so their hashes need not agree.
unsigned long long ZoneNameHash(const char* name) {
    size_t length = strlen(name);
    unsigned long long hash = 14695981039346656037ull;
    if (IsValidUtf8(name, length)) {
        for (size_t i = 0; i < length;) {
            unsigned long cp;
            i += DecodeUtf8(name + i, length - i, &cp);
            hash = HashStep(hash, FoldCodePoint(cp));
        }
    } else {
        for (size_t i = 0; i < length; ++i) hash = HashStep(hash, FoldAscii((unsigned char)name[i]));
    }
    return hash;
}

bool SameZoneName(const char* a, const char* b) {
    size_t la = strlen(a), lb = strlen(b);
    if (IsValidUtf8(a, la) && IsValidUtf8(b, lb)) {
        size_t i = 0, j = 0;
        while (i < la && j < lb) {
            unsigned long ca, cb;
            i += DecodeUtf8(a + i, la - i, &ca);
            j += DecodeUtf8(b + j, lb - j, &cb);
            if (FoldCodePoint(ca) != FoldCodePoint(cb)) return false;
        }
        return i == la && j == lb;
    }
    if (la != lb) return false;
    for (size_t i = 0; i < la; ++i)
        if (FoldAscii((unsigned char)a[i]) != FoldAscii((unsigned char)b[i])) return false;
    return true;
}
