// The chain of zones: appending, moving the selection, finding by name, freeing, and judging list lines.
#include "config/world_time_list.h"

#include "clock/zone_time.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

void AppendEntry(WorldTimeList* list, WorldTimeEntry* entry) {
    entry->next = NULL;
    if (!list->head) {
        entry->prev = NULL;
        list->head = entry;
        list->current = entry;
    } else {
        entry->prev = list->tail;
        list->tail->next = entry;
    }
    list->tail = entry;
}

void SelectNext(WorldTimeList* list) {
    list->current = list->current->next ? list->current->next : list->head;
}

void SelectPrevious(WorldTimeList* list) {
    list->current = list->current->prev ? list->current->prev : list->tail;
}

WorldTimeEntry* FindEntry(const WorldTimeList* list, const char* name) {
    for (WorldTimeEntry* e = list->head; e; e = e->next)
        if (CompareNoCase(e->name, name) == 0) return e;
    return NULL;
}

void ClearList(WorldTimeList* list) {
    while (list->tail) {
        WorldTimeEntry* taken = list->tail;
        list->tail = taken->prev;
        free(taken);
    }
    list->head = NULL;
    list->current = NULL;
}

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

WorldTimeEntry* NewEntry(const char* name, bool ahead, int hours, int minutes, const char* location) {
    size_t nameSize = strlen(name) + 1, locationSize = strlen(location) + 1;
    WorldTimeEntry* entry = (WorldTimeEntry*)calloc(1, sizeof *entry + nameSize + locationSize);
    if (!entry) return NULL;
    entry->name = (char*)(entry + 1);
    entry->location = entry->name + nameSize;
    memcpy(entry->name, name, nameSize);
    memcpy(entry->location, location, locationSize);
    entry->ahead = ahead;
    entry->hours = hours;
    entry->minutes = minutes;
    entry->tzZone = ZoneForLocation(entry->location);
    return entry;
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
