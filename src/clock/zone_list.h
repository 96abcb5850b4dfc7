// The chain of zones the clock shows, each with its time text, and the operations that move its selection.
#pragma once
#include "common/text.h"

#include <stdint.h>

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
    // The zone's next change of clocks as last looked for (EntryChangeComing), good for the
    // instants [changeFrom, changeUntil), UTC seconds kept in 32 bits as the zone table keeps
    // them (a long list pays for every byte here); all zero, as a new entry has them, until then.
    uint32_t changeFrom, changeUntil;
    uint32_t changeAt;                  // 0 when none was found
    int32_t changeBefore, changeAfter;  // the offsets, seconds east of UTC
    WorldTimeEntry* prev;
    WorldTimeEntry* next;
};

struct WorldTimeList {
    WorldTimeEntry* head;
    WorldTimeEntry* tail;
    WorldTimeEntry* current;
};

void AppendEntry(WorldTimeList* list, WorldTimeEntry* entry);
// The entries after and before the current one, going round at either end (list not empty).
WorldTimeEntry* NextEntry(const WorldTimeList* list);
WorldTimeEntry* PreviousEntry(const WorldTimeList* list);
void SelectNext(WorldTimeList* list);
void SelectPrevious(WorldTimeList* list);
WorldTimeEntry* FindEntry(const WorldTimeList* list, const char* name);
void ClearList(WorldTimeList* list);

// A new entry in one block (timeText empty, links null); null when memory runs out.
WorldTimeEntry* NewEntry(const char* name, bool ahead, int hours, int minutes, const char* location);
