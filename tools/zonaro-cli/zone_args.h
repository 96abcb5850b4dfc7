// Zones for zonaro-cli's commands: list files read as the plugin's host reads them, and zones
// given on the command line (tz names, or list lines in quotes) without a list.
//
// A command that shows zones loads its positional arguments with LoadZoneArguments into a
// chain, uses the chain like the plugin's, and frees it with ClearList.
#pragma once
#include <stddef.h>
#include <stdio.h>

#include "config/list_check.h"
#include "config/world_time_list.h"

struct ListFile {
    FILE* file;
    int lineNumber;
    ListEncoding encoding;
};

// A line as the plugin's loader sees it: its text, its tokens and the rest after them (in the
// reader's own buffers, good until the next line), how many tokens, and the plugin's verdict.
struct ListLine {
    const char* text;
    const char* tokens[5];
    const char* remainder;
    int tokenCount;
    ListLineVerdict verdict;
};

enum LineKind { LINE_KIND_END, LINE_KIND_TOO_LONG, LINE_KIND_BLANK, LINE_KIND_JUDGED };

// Opens a list as the host does (a UTF-8 byte order mark stepped over) and tells its encoding;
// false, with the system's reason in problem, when it cannot be opened.
bool OpenList(ListFile* list, const char* path, char* problem, size_t problemSize);
// Reads and judges the next physical line: its ends trimmed, and a blank line never delivered.
LineKind NextLine(ListFile* list, ListLine* line);
// Closes the list; false, with the problem, after a read error (a folder given as FILE, a
// failing disk), which is trouble, not an empty list.
bool CloseList(ListFile* list, const char* path, char* problem, size_t problemSize);

// Appends the zones of each argument to chain, in order: an argument naming an existing file is
// a list (its accepted lines); any other is a tz name (Asia/Tokyo, shown under that name) or a
// list line ("Perth + 8 Australia/Perth", the keyword optional). False, with the problem (the
// checker's verdict or its suggestions), at the first argument that gives no zone; warnings
// the checker has about a line given as an argument go to warnings (may be null).
bool LoadZoneArguments(int count, const char* const* args, long long now, WorldTimeList* chain, FILE* warnings,
                       char* problem, size_t problemSize);
