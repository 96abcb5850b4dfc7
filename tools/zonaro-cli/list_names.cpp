// A list's names printed as UTF-8 whatever their encoding, and accents dropped from zone patterns.
#include "tools/zonaro-cli/list_names.h"

#include <stdarg.h>
#include <string.h>

#include "common/encoding.h"
#include "tools/zonaro-cli/cli_platform.h"

// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined print as U+FFFD.
static const unsigned short kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

static unsigned Windows1252ToUnicode(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : c;
}

// The UTF-8 bytes of one character below U+10000 into out (room for 3); their number.
static size_t EncodeUtf8(unsigned c, char* out) {
    if (c < 0x80) {
        out[0] = (char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (char)(0xC0 | c >> 6);
        out[1] = (char)(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = (char)(0xE0 | c >> 12);
    out[1] = (char)(0x80 | (c >> 6 & 0x3F));
    out[2] = (char)(0x80 | (c & 0x3F));
    return 3;
}

void PutText(const char* text, FILE* out) { WriteText(out, text, strlen(text)); }

void PrintText(FILE* out, const char* format, ...) {
    char text[8192];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    WriteText(out, text, (size_t)n < sizeof text ? (size_t)n : sizeof text - 1);
}

void PutListText(const char* text, FILE* out) {
    while (*text) {
        const char* end = strchr(text, '\n');
        size_t length = end ? (size_t)(end - text) + 1 : strlen(text);
        bool ascii = true;
        for (size_t i = 0; i < length && ascii; ++i) ascii = (unsigned char)text[i] < 0x80;
        if (ascii || IsUtf8Text(text, length)) {
            WriteText(out, text, length);
        } else {
            for (size_t i = 0; i < length; ++i) {
                char bytes[3];
                WriteText(out, bytes, EncodeUtf8(Windows1252ToUnicode((unsigned char)text[i]), bytes));
            }
        }
        text += length;
    }
}

// The ASCII letters of U+00C0 to U+017F without their accents; "" for the two signs among them.
static const char* const kLatinFolds[0x180 - 0xC0] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00C0
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "ss",  // U+00D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00E0
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",  // U+0100
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",  // U+0110
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",  // U+0120
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",  // U+0130
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",  // U+0140
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",  // U+0150
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",  // U+0160
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",  // U+0170
};

// The character at *p (UTF-8 when utf8, else a Windows-1252 byte), moving p past it.
static unsigned NextCharacter(const unsigned char** p, bool utf8) {
    const unsigned char* s = *p;
    if (!utf8 || s[0] < 0x80) {
        *p = s + 1;
        return utf8 ? s[0] : Windows1252ToUnicode(s[0]);
    }
    size_t length = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : 2;
    unsigned c = s[0] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = c << 6 | (s[i] & 0x3F);
    *p = s + length;
    return c;
}

void FoldPatternToAscii(const char* pattern, char* out, size_t size) {
    if (size == 0) return;
    bool utf8 = IsUtf8Text(pattern, strlen(pattern));
    size_t used = 0;
    for (const unsigned char* p = (const unsigned char*)pattern; *p;) {
        const unsigned char* start = p;
        unsigned c = NextCharacter(&p, utf8);
        const char* folded = c >= 0xC0 && c < 0x180 && kLatinFolds[c - 0xC0][0] ? kLatinFolds[c - 0xC0] : NULL;
        const char* piece = folded ? folded : (const char*)start;
        size_t length = folded ? strlen(folded) : (size_t)(p - start);
        if (used + length >= size) break;
        memcpy(out + used, piece, length);
        used += length;
    }
    out[used] = '\0';
}
