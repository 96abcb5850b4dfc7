// The online copy's validator record on disk, beside the copy.
#pragma once
#include "config/list_validators.h"

// The record of the copy at copy (a path): true only when it is whole and the copy is still
// the one it was written with (same size and last-write time); else v holds nothing.
bool ReadStoredValidators(const char* copy, ListValidators* v);
// Writes the record for the copy as it is now on disk, with the server's validators (either
// may be empty or null) and the time (UTC seconds) the server confirmed it. Without a copy
// any old record is removed. False when nothing could be written.
bool StoreValidators(const char* copy, const char* etag, const char* lastModified, long long checked);
