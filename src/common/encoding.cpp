// UTF-8 or ANSI: a text is UTF-8 only when it is valid UTF-8 and not plain ASCII.
#include "common/encoding.h"

#include <string.h>

// The length of the valid UTF-8 sequence at p (of at most left bytes), 0 when there is none.
static size_t SequenceLength(const unsigned char* p, size_t left) {
    if (p[0] < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;   // the bounds of the second byte
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        length = 2;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        length = 3;
        if (p[0] == 0xE0) low = 0xA0;        // no overlong form
        if (p[0] == 0xED) high = 0x9F;       // no surrogate
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        length = 4;
        if (p[0] == 0xF0) low = 0x90;
        if (p[0] == 0xF4) high = 0x8F;       // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return length;
}

bool IsUtf8Text(const char* text, size_t length) {
    const unsigned char* p = (const unsigned char*)text;
    bool beyondAscii = false;
    for (size_t i = 0; i < length;) {
        size_t n = SequenceLength(p + i, length - i);
        if (n == 0) return false;
        beyondAscii = beyondAscii || n > 1;
        i += n;
    }
    return beyondAscii;
}

size_t CharacterPrefixBytes(const char* text, size_t count) {
    size_t length = strlen(text);
    if (!IsUtf8Text(text, length)) return count < length ? count : length;
    const unsigned char* p = (const unsigned char*)text;
    size_t at = 0;
    for (size_t i = 0; i < count && at < length; ++i) at += SequenceLength(p + at, length - at);
    return at;
}

size_t CharacterCount(const char* text) {
    size_t length = strlen(text);
    if (!IsUtf8Text(text, length)) return length;
    size_t count = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
        if ((*p & 0xC0) != 0x80) ++count;
    return count;
}

bool StartsWithUtf16Mark(const char* text) {
    const unsigned char* p = (const unsigned char*)text;
    return (p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF);
}
