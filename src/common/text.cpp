// Bounded copying, joining and comparing of zero-terminated texts.
#include "common/text.h"

#include <ctype.h>
#include <string.h>

// Bounds each copy by the whole buffer size, terminator included, and tells the caller when a text
// did not fit. CopyText and AppendText keep the part that fits, while JoinPath keeps nothing.
bool CopyText(char* dst, size_t size, const char* src) {
    if (size == 0) return false;
    size_t n = strlen(src);
    bool fits = n < size;
    if (!fits) n = size - 1;
    memmove(dst, src, n);
    dst[n] = '\0';
    return fits;
}

bool AppendText(char* dst, size_t size, const char* src) {
    size_t used = strnlen(dst, size);
    // No terminator within size: there is no end to append to, so dst stays as it is.
    if (used >= size) return false;
    return CopyText(dst + used, size - used, src);
}

bool JoinPath(char* dst, size_t size, const char* folder, const char* name) {
    size_t nf = strlen(folder), nn = strlen(name);
    if (size == 0) return false;
    // The equal case fails too, as the terminator needs a byte: 260 bytes hold 259 characters.
    if (nf + nn >= size) {
        dst[0] = '\0';
        return false;
    }
    memmove(dst, folder, nf);
    memcpy(dst + nf, name, nn);
    dst[nf + nn] = '\0';
    return true;
}

void CutAfterLastBackslash(char* path) {
    char* last = strrchr(path, '\\');
    if (last)
        last[1] = '\0';
    else
        path[0] = '\0';
}

int CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = tolower((unsigned char)*a), cb = tolower((unsigned char)*b);
        if (ca != cb || ca == 0) return ca - cb;
    }
}
