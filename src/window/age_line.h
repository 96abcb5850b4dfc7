// The tooltip's line on the online list's age.
#pragma once
#include <stddef.h>

// "list checked 10:42" or "server unreachable since 09:15" in online mode (also while it is
// off for this run after a failed download); false (and out empty) otherwise.
bool ListAgeLine(char* out, size_t size);
