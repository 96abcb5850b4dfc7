// The chain of zones read from a list file, and the operations that move its selection.
#pragma once
#include "common/text.h"

// Room for any text the clock formats ("%H:%M" or "%I:%M %p") with space to spare.
enum { TIME_TEXT_SIZE = 32 };

// An entry and its two texts are one heap block, sized to fit the texts, so a long list
// costs memory in proportion to what it says; free() releases all of it.
struct WorldTimeEntry {
    char* name;          // never null; points into the entry's own block
    bool ahead;          // east of UTC
    int hours;           // whole hours, as atoi reads them (any integer)
    int minutes;         // extra minutes from an "H:MM" offset, else 0; -59..59, the sign of the token
    char* location;      // never null; points into the entry's own block
    int tzZone;          // the tz database zone the location names, -1 for a rule code
    char timeText[TIME_TEXT_SIZE];
    WorldTimeEntry* prev;
    WorldTimeEntry* next;
};

struct WorldTimeList {
    WorldTimeEntry* head;
    WorldTimeEntry* tail;
    WorldTimeEntry* current;
};

void AppendEntry(WorldTimeList* list, WorldTimeEntry* entry);
void SelectNext(WorldTimeList* list);
void SelectPrevious(WorldTimeList* list);
WorldTimeEntry* FindEntry(const WorldTimeList* list, const char* name);
void ClearList(WorldTimeList* list);

// What a list line is, judged from its tokens.
enum ListLineVerdict {
    LINE_ACCEPTED = 0,
    LINE_TOO_FEW_TOKENS,    // the tokenizer did not report exactly five tokens
    LINE_NOT_KEYWORD,       // the first token is not "*WorldTime"
    LINE_NAME_WITH_BLANK,   // the display name holds a blank (a space or a tab)
    LINE_EMPTY_NAME         // the display name is empty (an empty quoted token)
};
// tokenCount is what the tokenizer reported; tokens[0..4] are the five token texts.
ListLineVerdict ClassifyListLine(int tokenCount, const char* const tokens[5]);
const char* ListLineVerdictText(ListLineVerdict verdict);
// A new entry in one block (timeText empty, links null); null when memory runs out.
WorldTimeEntry* NewEntry(const char* name, bool ahead, int hours, int minutes, const char* location);
// A new entry from the tokens of an accepted line; null when memory runs out.
WorldTimeEntry* NewEntryFromTokens(const char* const tokens[5]);
// Reads an offset token: "H:MM" gives H and MM (MM 00..59, negative after a leading '-');
// anything else is atoi's hours, 0 minutes.
void ParseOffset(const char* token, int* hours, int* minutes);
