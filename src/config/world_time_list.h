// A list file's lines: judging them and making entries of the accepted ones.
#pragma once
#include "clock/zone_list.h"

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
// Reads an offset token: "H:MM" gives H and MM (MM 00..59, negative after a leading '-');
// anything else is atoi's hours, 0 minutes.
void ParseOffset(const char* token, int* hours, int* minutes);
