// Where a downloaded list is written while it arrives, and how it replaces the old copy.
#pragma once
#include <windows.h>

#include "common/text.h"

struct ListStore {
    HANDLE file;                // the temporary file while it is written
    char target[PATH_SIZE];     // "online.ini"
    char temp[PATH_SIZE];       // beside it, moved over it once complete
};

// The copy a download replaces (PATH_SIZE bytes); false when it cannot be named.
bool ListCopyPath(char* target);
// Creates the temporary file: NULL, or the failure's word.
const char* OpenListStore(ListStore* s);
const char* WriteListStore(ListStore* s, const void* bytes, DWORD size);
// Moves the whole temporary file (empty or holding a list) over the old copy: NULL, or the
// failure's word.
const char* ReplaceList(ListStore* s, bool empty);
// Closes and removes an unfinished temporary file; the old copy stays as it was.
void DiscardListStore(ListStore* s);
