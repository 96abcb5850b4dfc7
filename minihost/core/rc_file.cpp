// Finding, replacing and appending "key: value" lines in a settings text held in memory.
#include "minihost/core/rc_file.h"

#include <ctype.h>
#include <limits.h>
#include <string.h>

#include "common/text.h"

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The offset just after the key's colon when the line at start is a line of key, else 0.
static size_t MatchKey(const char* text, size_t start, size_t end, const char* key) {
    size_t keyLength = strlen(key);
    if (keyLength == 0) return 0;
    size_t p = start;
    while (p < end && IsBlank(text[p])) ++p;
    if (end - p < keyLength) return 0;
    for (size_t i = 0; i < keyLength; ++i) {
        if (tolower((unsigned char)text[p + i]) != tolower((unsigned char)key[i])) return 0;
    }
    p += keyLength;
    if (key[keyLength - 1] == ':') return p;
    while (p < end && IsBlank(text[p])) ++p;
    if (p < end && text[p] == ':') return p + 1;
    return 0;
}

// A UTF-8 byte order mark at the start belongs to no key; it is skipped, and kept on rewrite.
static size_t TextStart(const char* text, size_t length) {
    return length >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
                   (unsigned char)text[2] == 0xBF
               ? 3
               : 0;
}

// Line ends are CR LF, LF and a lone CR. Gives the end of the line's text; *next is where
// the following line begins.
static size_t LineEnd(const char* text, size_t length, size_t start, size_t* next) {
    size_t p = start;
    while (p < length && text[p] != '\n' && text[p] != '\r') ++p;
    *next = p;
    if (p < length) *next = (text[p] == '\r' && p + 1 < length && text[p + 1] == '\n') ? p + 2 : p + 1;
    return p;
}

static bool FindLine(const char* text, size_t length, const char* key, size_t* lineStart,
                     size_t* lineEnd, size_t* valueStart) {
    if (!text || !key) return false;
    for (size_t start = TextStart(text, length), next; start < length; start = next) {
        size_t end = LineEnd(text, length, start, &next);
        size_t after = MatchKey(text, start, end, key);
        if (after) {
            *lineStart = start;
            *lineEnd = end;
            *valueStart = after;
            return true;
        }
    }
    return false;
}

bool RcFindLine(const char* text, size_t length, const char* key, size_t* lineStart,
                size_t* lineEnd) {
    size_t valueStart;
    return FindLine(text, length, key, lineStart, lineEnd, &valueStart);
}

bool RcFindValue(const char* text, size_t length, const char* key, char* value, size_t size) {
    size_t lineStart, lineEnd, p;
    if (size == 0 || !FindLine(text, length, key, &lineStart, &lineEnd, &p)) return false;
    size_t end = lineEnd;
    while (p < end && IsBlank(text[p])) ++p;
    while (end > p && (IsBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
    size_t n = end - p;
    if (n >= size) n = size - 1;
    memcpy(value, text + p, n);
    value[n] = '\0';
    return true;
}

static size_t ValueLength(const char* value) { return strcspn(value, "\r\n"); }

size_t RcSetValueBound(size_t length, const char* key, const char* value) {
    return length + strlen(key) + 1 + ValueLength(value) + 4;
}

static void Put(char* out, size_t* used, const char* bytes, size_t n) {
    memcpy(out + *used, bytes, n);
    *used += n;
}

// An appended line ends as the text's last ended line does, so a file keeps one kind of line
// end; a text without any gets CR LF.
static const char* LastLineEnding(const char* text, size_t length) {
    for (size_t p = length; p > 0; --p) {
        if (text[p - 1] == '\n') return p >= 2 && text[p - 2] == '\r' ? "\r\n" : "\n";
        if (text[p - 1] == '\r') return "\r";
    }
    return "\r\n";
}

bool RcSetValue(const char* text, size_t length, const char* key, const char* value, char* out,
                size_t outSize, size_t* outLength) {
    if (!key || !value || outSize < RcSetValueBound(length, key, value)) return false;
    if (!text) length = 0;
    size_t used = 0, lineStart, lineEnd, valueStart;
    bool found = FindLine(text, length, key, &lineStart, &lineEnd, &valueStart);
    size_t head = found ? lineStart : length;
    if (head) Put(out, &used, text, head);
    const char* ending = found ? NULL : LastLineEnding(text, length);
    if (!found && length > TextStart(text, length) && text[length - 1] != '\n' && text[length - 1] != '\r')
        Put(out, &used, ending, strlen(ending));
    Put(out, &used, key, strlen(key));
    Put(out, &used, " ", 1);
    Put(out, &used, value, ValueLength(value));
    if (found)
        Put(out, &used, text + lineEnd, length - lineEnd);
    else
        Put(out, &used, ending, strlen(ending));
    *outLength = used;
    return true;
}

bool RcParseInt(const char* value, int* result) {
    if (!value) return false;
    const char* p = value;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!isdigit((unsigned char)*p)) return false;
    long long n = 0;
    for (; isdigit((unsigned char)*p); ++p) {
        n = n * 10 + (*p - '0');
        if (n > (long long)INT_MAX + 1) return false;
    }
    if (*p != '\0') return false;
    if (negative) n = -n;
    if (n < INT_MIN || n > INT_MAX) return false;
    *result = (int)n;
    return true;
}

bool RcParseBool(const char* value, bool* result) {
    if (!value) return false;
    static const char* const yes[] = {"true", "yes", "1"};
    static const char* const no[] = {"false", "no", "0"};
    for (int i = 0; i < 3; ++i) {
        if (CompareNoCase(value, yes[i]) == 0 || CompareNoCase(value, no[i]) == 0) {
            *result = CompareNoCase(value, yes[i]) == 0;
            return true;
        }
    }
    return false;
}
