// The record of the stored online list's validators: its text, read and written, and when
// its validators may be sent.
#include "config/list_validators.h"

#include <stdio.h>
#include <string.h>

#include "common/text.h"

bool UsableValidator(const char* value) {
    size_t length = 0;
    for (; value[length]; ++length) {
        unsigned char c = (unsigned char)value[length];
        // The cast keeps bytes from 0x80 up from turning negative where char is signed and being
        // refused as control characters. The length test passes a value of 255 bytes (index 254,
        // 255 < 256) and stops at the 256th, leaving room for the terminating zero.
        if (c < 0x20 || c == 0x7F || length + 1 >= VALIDATOR_SIZE) return false;
    }
    return length > 0;
}

void TakeValidator(char* dst, const char* value) {
    if (!value || !UsableValidator(value) || !CopyText(dst, VALIDATOR_SIZE, value)) dst[0] = '\0';
}

bool HasValidators(const ListValidators* v) {
    return v->etag[0] || v->lastModified[0];
}

size_t FormatValidators(const ListValidators* v, char* out, size_t outSize) {
    int n = snprintf(out, outSize, "etag: %s\r\nlast-modified: %s\r\nsize: %llu\r\nwritten: %llu\r\nchecked: %lld\r\n",
                     v->etag, v->lastModified, v->size, v->written, v->checked);
    // snprintf returns the length the whole text needs, so a result equal to outSize already means
    // that the last character was cut off.
    if (n < 0 || (size_t)n >= outSize) {
        if (outSize) out[0] = '\0';
        return 0;
    }
    return (size_t)n;
}

// Only plain decimal digits, and no more than fit.
static bool ReadNumber(const char* text, size_t length, unsigned long long* value) {
    if (length == 0) return false;
    unsigned long long n = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        unsigned digit = (unsigned)(text[i] - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. With n at
        // 1844674407370955161 a digit 5 still fits, giving exactly the largest 64-bit value, while
        // a digit 6 lowers the limit by one and is refused.
        if (n > (~0ull - digit) / 10) return false;
        n = n * 10 + digit;
    }
    *value = n;
    return true;
}

// A value into dst (VALIDATOR_SIZE bytes); an empty one is none, an unusable one spoils the record.
static bool ReadValidator(const char* text, size_t length, char* dst) {
    // A zero byte inside the value would end the string in dst early and pass off a shortened
    // validator as the whole one.
    if (length >= VALIDATOR_SIZE || memchr(text, '\0', length)) return false;
    memcpy(dst, text, length);
    dst[length] = '\0';
    return length == 0 || UsableValidator(dst);
}

enum { HAVE_SIZE = 1, HAVE_WRITTEN = 2 };

// Takes one line without its line end. When a key occurs twice, the later line wins.
static bool ReadLine(const char* line, size_t length, ListValidators* out, int* have) {
    // The first colon ends the key, so further ones, as in a time like 10:20:30, stay in the
    // value.
    const char* colon = (const char*)memchr(line, ':', length);
    if (!colon) return length == 0;   // blank lines are passed over
    size_t keyLength = (size_t)(colon - line);
    const char* value = colon + 1;
    size_t valueLength = length - keyLength - 1;
    if (valueLength && *value == ' ') ++value, --valueLength;
    unsigned long long number = 0;
    if (keyLength == 4 && memcmp(line, "etag", 4) == 0) return ReadValidator(value, valueLength, out->etag);
    if (keyLength == 13 && memcmp(line, "last-modified", 13) == 0)
        return ReadValidator(value, valueLength, out->lastModified);
    if (keyLength == 4 && memcmp(line, "size", 4) == 0) {
        *have |= HAVE_SIZE;
        return ReadNumber(value, valueLength, &out->size);
    }
    if (keyLength == 7 && memcmp(line, "written", 7) == 0) {
        *have |= HAVE_WRITTEN;
        return ReadNumber(value, valueLength, &out->written);
    }
    if (keyLength == 7 && memcmp(line, "checked", 7) == 0) {
        // The upper limit is the largest long long, so the cast below cannot turn the time
        // negative.
        if (!ReadNumber(value, valueLength, &number) || number > (unsigned long long)0x7FFFFFFFFFFFFFFFll) return false;
        out->checked = (long long)number;
        return true;
    }
    return true;
}

bool ParseValidators(const char* text, size_t length, ListValidators* out) {
    memset(out, 0, sizeof *out);
    int have = 0;
    size_t at = 0;
    while (at < length) {
        const char* line = text + at;
        const char* end = (const char*)memchr(line, '\n', length - at);
        size_t lineLength = end ? (size_t)(end - line) : length - at;
        // Moves on by the raw length, before the CR is taken off below; a last line without LF
        // ends the loop.
        at += lineLength + (end ? 1 : 0);
        if (lineLength && line[lineLength - 1] == '\r') --lineLength;
        if (!ReadLine(line, lineLength, out, &have)) {
            memset(out, 0, sizeof *out);
            return false;
        }
    }
    // A missing "checked" is accepted and stays 0, as do missing validators, which stay empty.
    if (have != (HAVE_SIZE | HAVE_WRITTEN)) {
        memset(out, 0, sizeof *out);
        return false;
    }
    return true;
}

bool ValidatorsHold(const ListValidators* v, unsigned long long size, unsigned long long written) {
    return v->size == size && v->written == written;
}
