// The chain of zones: making entries, appending, moving the selection, finding by name, freeing.
#include "clock/zone_list.h"

#include "clock/tz_names.h"
#include "common/case_fold.h"

#include <stdlib.h>
#include <string.h>

// Entries are built detached, then linked at the tail of a doubly linked chain, where the first
// one appended also becomes the selection. Stepping the selection wraps at both ends and reads the
// current entry, so it needs a non-empty list. Clearing frees the linked entries, so each must
// come from the heap.
WorldTimeEntry* NewEntry(const char* name, bool ahead, int hours, int minutes, const char* location) {
    size_t nameSize = strlen(name) + 1, locationSize = strlen(location) + 1;
    // Both texts sit right behind the struct; chars need no alignment, hence no padding.
    WorldTimeEntry* entry = (WorldTimeEntry*)calloc(1, sizeof *entry + nameSize + locationSize);
    if (!entry) return NULL;
    entry->name = (char*)(entry + 1);
    entry->location = entry->name + nameSize;
    memcpy(entry->name, name, nameSize);
    memcpy(entry->location, location, locationSize);
    entry->ahead = ahead;
    entry->hours = hours;
    entry->minutes = minutes;
    // Looked up once here, so recomputing times needs no name search per zone.
    entry->tzZone = ZoneForLocation(entry->location);
    return entry;
}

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

WorldTimeEntry* NextEntry(const WorldTimeList* list) {
    return list->current->next ? list->current->next : list->head;
}

WorldTimeEntry* PreviousEntry(const WorldTimeList* list) {
    return list->current->prev ? list->current->prev : list->tail;
}

void SelectNext(WorldTimeList* list) { list->current = NextEntry(list); }

void SelectPrevious(WorldTimeList* list) { list->current = PreviousEntry(list); }

WorldTimeEntry* FindEntry(const WorldTimeList* list, const char* name) {
    // With duplicate names, the one nearest the head wins.
    for (WorldTimeEntry* e = list->head; e; e = e->next)
        if (SameZoneName(e->name, name)) return e;
    return NULL;
}

void ClearList(WorldTimeList* list) {
    while (list->tail) {
        WorldTimeEntry* taken = list->tail;
        // The link must be read before its entry is freed.
        list->tail = taken->prev;
        free(taken);
    }
    // The loop has already left tail null; a null head makes the next append start afresh.
    list->head = NULL;
    list->current = NULL;
}
