// Splitting a command line into blank-separated tokens; a token that starts with a double
// quote runs to the next double quote (or the end of the line), without its quotes, so a
// name with blanks inside stays one token. A quote inside a token is an ordinary character.
#include "minihost/core/tokenize.h"

#include <string.h>

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// Copies [begin, end) into dst, cut to size - 1 bytes.
static void CopySpan(char* dst, size_t size, const char* begin, const char* end) {
    if (!dst || size == 0) return;
    size_t n = (size_t)(end - begin);
    if (n >= size) n = size - 1;
    memcpy(dst, begin, n);
    dst[n] = '\0';
}

int TokenizeLine(const char* text, char** tokens, unsigned count, size_t tokenSize,
                 char* remainder, size_t remainderSize) {
    const char* p = text ? text : "";
    unsigned filled = 0;
    while (filled < count && tokens) {
        p = SkipBlanks(p);
        if (*p == '\0') break;
        const char *begin, *end;
        if (*p == '"') {
            begin = p + 1;
            const char* close = strchr(begin, '"');
            end = close ? close : begin + strlen(begin);
            p = close ? close + 1 : end;
        } else {
            begin = p;
            while (*p && !IsBlank(*p)) ++p;
            end = p;
        }
        CopySpan(tokens[filled], tokenSize, begin, end);
        ++filled;
    }
    // Token buffers not reached are left empty rather than holding an older line's text.
    for (unsigned i = filled; tokens && i < count; ++i) CopySpan(tokens[i], tokenSize, p, p);
    p = SkipBlanks(p);
    CopySpan(remainder, remainderSize, p, p + strlen(p));
    return (int)filled;
}
