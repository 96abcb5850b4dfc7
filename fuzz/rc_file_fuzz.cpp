// Fuzzes the settings-file format: reading, replacing and appending a key, and the value parsers.
#include "minihost/core/rc_file.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

static const size_t kValueSize = 1 << 16;
static char gValue[kValueSize];
static char gOther[kValueSize];
static char gOtherAfter[kValueSize];

// A key as callers pass it: printable ASCII, not empty, ending in its colon, no leading blank.
static std::string TakeKey(const uint8_t* bytes, size_t n) {
    std::string key;
    for (size_t i = 0; i < n; ++i) {
        char c = (char)bytes[i];
        bool blank = c == ' ' || c == '\t';
        if (!(blank || (c > ' ' && c < 0x7f)) || (blank && key.empty())) continue;
        key += c;
    }
    if (key.empty() || key.back() != ':') key += ':';
    return key;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What a reader gets back for value written by RcSetValue: up to its first line end, trimmed.
static std::string ReadBack(const std::string& value) {
    std::string v = value.substr(0, value.find_first_of("\r\n"));
    size_t b = 0;
    while (b < v.size() && IsBlank(v[b])) ++b;
    size_t e = v.size();
    while (e > b && IsBlank(v[e - 1])) --e;
    return v.substr(b, e - b);
}

static size_t CountLineEnds(const char* text, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == n || text[i + 1] != '\n'))) ++count;
    return count;
}

static void CheckParsers(const std::string& value) {
    int n = 0;
    errno = 0;
    char* end = NULL;
    long long wide = strtoll(value.c_str(), &end, 10);
    bool whole = !value.empty() && (isdigit((unsigned char)value[0]) ||
                                    ((value[0] == '+' || value[0] == '-') && value.size() > 1 &&
                                     isdigit((unsigned char)value[1]))) &&
                 *end == '\0' && errno == 0;
    bool fits = whole && wide >= INT32_MIN && wide <= INT32_MAX;
    if (RcParseInt(value.c_str(), &n) != fits) abort();
    if (fits && n != (int)wide) abort();
    bool b = false;
    if (RcParseBool(value.c_str(), &b)) {
        const char* expected = b ? "true yes 1" : "false no 0";
        std::string lower;
        for (char c : value) lower += (char)tolower((unsigned char)c);
        if (lower.empty() || lower.find(' ') != std::string::npos || !strstr(expected, lower.c_str())) abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Three length bytes, then the key, the value, a second key, and the settings text.
    if (size < 3) return 0;
    size_t lengths[3] = {data[0] % 48u, data[1] % 64u, data[2] % 48u};
    size_t used = 3;
    std::string parts[3];
    for (int i = 0; i < 3; ++i) {
        size_t n = lengths[i] < size - used ? lengths[i] : size - used;
        parts[i].assign((const char*)data + used, n);
        used += n;
    }
    std::string key = TakeKey((const uint8_t*)parts[0].data(), parts[0].size());
    std::string value(parts[1].c_str());   // a C string ends at its first NUL
    std::string other = TakeKey((const uint8_t*)parts[2].data(), parts[2].size());
    const char* text = (const char*)data + used;
    size_t length = size - used;
    CheckParsers(value);

    size_t bound = RcSetValueBound(length, key.c_str(), value.c_str());
    std::string out(bound, '\0');
    size_t outLength = 0;
    if (RcSetValue(text, length, key.c_str(), value.c_str(), &out[0], bound - 1, &outLength)) abort();
    if (!RcSetValue(text, length, key.c_str(), value.c_str(), &out[0], bound, &outLength)) abort();
    if (outLength > bound) abort();
    out.resize(outLength);

    // The key reads back as written.
    if (!RcFindValue(out.data(), out.size(), key.c_str(), gValue, sizeof gValue)) abort();
    if (ReadBack(value) != gValue) abort();

    // Replacing keeps the count of lines; appending adds the key's line and at most one line end.
    size_t keyStart = 0, keyEnd = 0;
    bool found = RcFindLine(text, length, key.c_str(), &keyStart, &keyEnd);
    size_t before = CountLineEnds(text, length), after = CountLineEnds(out.data(), out.size());
    if (found ? after != before : (after != before + 1 && after != before + 2)) abort();
    // Every byte outside the replaced line is kept.
    if (found) {
        if (out.compare(0, keyStart, text, keyStart) != 0) abort();
        size_t tail = length - keyEnd;
        if (out.size() < tail || out.compare(out.size() - tail, tail, text + keyEnd, tail) != 0) abort();
    } else if (out.compare(0, length, text, length) != 0) {
        abort();
    }

    // Another key whose line was not the one replaced keeps its value.
    size_t otherStart = 0, otherEnd = 0;
    if (RcFindLine(text, length, other.c_str(), &otherStart, &otherEnd) && !(found && otherStart == keyStart)) {
        if (!RcFindValue(text, length, other.c_str(), gOther, sizeof gOther)) abort();
        if (!RcFindValue(out.data(), out.size(), other.c_str(), gOtherAfter, sizeof gOtherAfter)) abort();
        if (strcmp(gOther, gOtherAfter) != 0) abort();
    }

    // Writing the same value again changes nothing.
    std::string again(RcSetValueBound(out.size(), key.c_str(), value.c_str()), '\0');
    size_t againLength = 0;
    if (!RcSetValue(out.data(), out.size(), key.c_str(), value.c_str(), &again[0], again.size(), &againLength))
        abort();
    if (again.compare(0, againLength, out) != 0 || againLength != out.size()) abort();
    return 0;
}
