// A list file's lines: judging them and making entries of the accepted ones.
#pragma once
#include "clock/zone_list.h"

#include <stddef.h>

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
// A new entry from the tokens of an accepted line; null when memory runs out.
WorldTimeEntry* NewEntryFromTokens(const char* const tokens[5]);
// A list past these bounds is cut, so that a huge or endless file can neither exhaust the
// shell's 32-bit address space nor hang the start. The plugin and its tools cut it alike.
enum { MAX_LIST_ZONES = 10000 };
static const unsigned long kMaxListBytes = 16ul * 1024 * 1024;
struct ListBounds {
    unsigned long bytes;   // of the lines taken so far, each with its line end
    int zones;
};
// A line as the host's reader delivers it (trimmed, not blank), of length bytes: false once
// the lines' bytes pass kMaxListBytes, and nothing from this line on is read.
bool TakeListLine(ListBounds* bounds, size_t length);
// An accepted line within the bytes: false past the MAX_LIST_ZONES'th zone, whose line then
// gives no zone.
bool TakeListZone(ListBounds* bounds);
// Reads an offset token: "H:MM" gives H and MM (MM 00..59, negative after a leading '-');
// anything else is atoi's hours, 0 minutes.
void ParseOffset(const char* token, int* hours, int* minutes);
