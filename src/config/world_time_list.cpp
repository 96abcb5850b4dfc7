// List lines: judging them, reading their offsets and making entries of them.
#include "config/world_time_list.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

ListLineVerdict ClassifyListLine(int tokenCount, const char* const tokens[5]) {
    if (tokenCount != 5) return LINE_TOO_FEW_TOKENS;
    if (CompareNoCase(tokens[0], "*WorldTime") != 0) return LINE_NOT_KEYWORD;
    // A tab is a blank too: the command a menu item sends would lose a leading one.
    if (strpbrk(tokens[1], " \t")) return LINE_NAME_WITH_BLANK;
    // A zone with no name could neither be told apart on screen nor chosen by name.
    if (!tokens[1][0]) return LINE_EMPTY_NAME;
    return LINE_ACCEPTED;
}

const char* ListLineVerdictText(ListLineVerdict verdict) {
    switch (verdict) {
    case LINE_ACCEPTED: return "accepted";
    case LINE_TOO_FEW_TOKENS: return "too few tokens";
    case LINE_NOT_KEYWORD: return "not the keyword";
    case LINE_NAME_WITH_BLANK: return "a name with a blank";
    case LINE_EMPTY_NAME: return "an empty name";
    }
    return "unknown";
}

bool TakeListLine(ListBounds* bounds, size_t length) {
    // Each line counts its line end too, so that even a file of short lines reaches the bound.
    if (bounds->bytes > kMaxListBytes || length + 1 > kMaxListBytes - bounds->bytes) {
        bounds->bytes = kMaxListBytes + 1;
        return false;
    }
    bounds->bytes += (unsigned long)length + 1;
    return true;
}

bool TakeListZone(ListBounds* bounds) {
    if (bounds->zones == MAX_LIST_ZONES) return false;
    ++bounds->zones;
    return true;
}

WorldTimeEntry* NewEntryFromTokens(const char* const tokens[5]) {
    int hours, minutes;
    ParseOffset(tokens[3], &hours, &minutes);
    return NewEntry(tokens[1], strcmp(tokens[2], "+") == 0, hours, minutes, tokens[4]);
}

// "H:MM" (an optional sign, digits, a colon, exactly two digits 00..59, nothing after).
// The minutes take the token's sign, so "-3:30" is 3 h 30 min in the same direction
// (hours -3, minutes -30) and "-0:30" keeps its direction although its hours read 0.
// Every other token is read as atoi reads it, so old lists ("5.5", "abc", " 7") keep their meaning.
void ParseOffset(const char* token, int* hours, int* minutes) {
    *hours = atoi(token);
    *minutes = 0;
    const char* p = token;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!isdigit((unsigned char)*p)) return;
    while (isdigit((unsigned char)*p)) ++p;
    if (p[0] != ':' || !isdigit((unsigned char)p[1]) || !isdigit((unsigned char)p[2]) || p[3] != '\0')
        return;
    int mm = (p[1] - '0') * 10 + (p[2] - '0');
    if (mm > 59) return;
    *minutes = negative ? -mm : mm;
}
