// Case-insensitive search of a fragment in a text, shared by the host's IsInString and native tests.
#include "minihost/core/contains.h"

#include <ctype.h>
#include <string.h>

bool ContainsNoCase(const char* text, const char* fragment) {
    if (!text || !fragment) return false;
    size_t n = strlen(fragment);
    for (const char* p = text;; ++p) {
        size_t i = 0;
        while (i < n && p[i] && tolower((unsigned char)p[i]) == tolower((unsigned char)fragment[i])) ++i;
        if (i == n) return true;
        if (!*p) return false;
    }
}
