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

bool IsValidUtf8(const char* text, size_t length) {
    const unsigned char* p = (const unsigned char*)text;
    for (size_t i = 0; i < length;) {
        size_t n = SequenceLength(p + i, length - i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t DecodeUtf8(const char* text, size_t left, unsigned long* cp) {
    const unsigned char* p = (const unsigned char*)text;
    size_t n = SequenceLength(p, left);
    if (n <= 1) {
        *cp = p[0];
        return 1;
    }
    static const unsigned char kLeadBits[5] = {0, 0, 0x1F, 0x0F, 0x07};
    unsigned long value = p[0] & kLeadBits[n];
    for (size_t i = 1; i < n; ++i) value = (value << 6) | (p[i] & 0x3F);
    *cp = value;
    return n;
}

bool IsUtf8Text(const char* text, size_t length) {
    if (!IsValidUtf8(text, length)) return false;
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)text[i] >= 0x80) return true;
    return false;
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

ListEncoding DetectListEncoding(const unsigned char* head, size_t size) {
    if (size >= 2 && head[0] == 0xFF && head[1] == 0xFE) return LIST_UTF16_LE;
    if (size >= 2 && head[0] == 0xFE && head[1] == 0xFF) return LIST_UTF16_BE;
    // Without a mark: nearly every pair of bytes a zero and a character, the zero on one side.
    size_t pairs = size / 2, zeroSecond = 0, zeroFirst = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        zeroSecond += head[i] != 0 && head[i + 1] == 0;
        zeroFirst += head[i] == 0 && head[i + 1] != 0;
    }
    if (pairs < 4) return LIST_BYTES;
    if (zeroSecond * 10 >= pairs * 9) return LIST_UTF16_LE;
    if (zeroFirst * 10 >= pairs * 9) return LIST_UTF16_BE;
    return LIST_BYTES;
}
