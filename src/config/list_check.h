// What zonaro-cli check says about a list line: the plugin's verdict in words, and warnings
// about lines the plugin accepts but reads otherwise than their writer probably meant.
#pragma once
#include <stddef.h>

#include "common/encoding.h"   // DetectListEncoding, which the checker and the plugin share

enum LineOutcome {
    OUTCOME_ACCEPTED,   // the plugin shows a zone for it
    OUTCOME_SKIPPED,    // meant as a zone line, but the plugin takes no zone from it
    OUTCOME_IGNORED     // no zone line at all: a comment, a blank line, other text
};

enum { CHECK_TEXT_SIZE = 1024, CHECK_WARNINGS_MAX = 6 };

struct LineCheck {
    LineOutcome outcome;
    char verdict[CHECK_TEXT_SIZE];   // "accepted London + 0 EU", "skipped: ...", "ignored: ..."
    int warningCount;
    char warnings[CHECK_WARNINGS_MAX][CHECK_TEXT_SIZE];
};

// Judges one line as read (its ends trimmed, not blank) and as the host's tokenizer split it:
// tokenCount tokens, tokens[0..4] (empty past tokenCount), the rest of the line in remainder.
// now (seconds since 1970) is the day whose standard offsets and daylight saving zones are
// compared with. The outcome is accepted exactly when the plugin accepts the line.
void CheckListLine(const char* line, int tokenCount, const char* const tokens[5], const char* remainder,
                   long long now, LineCheck* check);

// A whole list checked line by line: what the lines before tell about the next, the plugin's
// bounds (bytes and zones) and the names of its zones.
struct ListCheckState;
// Null when memory runs out.
ListCheckState* StartListCheck();
void EndListCheck(ListCheckState* state);
// A line as the host's reader delivers it (trimmed, not blank, within its buffer), number
// lineNumber of the file: judged as CheckListLine judges it, then against the lines before.
// A line past the plugin's bounds gives no zone; a zone that the plugin can never choose by
// its name, because an earlier zone has that name but for case, is warned about. False when
// the plugin reads nothing from this line on (check says so): no later line need be read.
bool CheckDeliveredLine(ListCheckState* state, int lineNumber, const char* line, int tokenCount,
                        const char* const tokens[5], const char* remainder, long long now, LineCheck* check);

// What a word meant as a zone probably names: the zone of an abbreviation people write for one
// ("EST"), the zones whose city it is ("Tokyo"), and for a word with a "/" the nearest names of
// the tz database; as "; did you mean Asia/Tokyo?", or "" when there is none.
void SuggestZones(const char* word, char* out, size_t size);

// text with every control byte (below 0x20, and 0x7F) written as \t or \xNN; other bytes as
// they are. Cut to fit out (size bytes), never inside an escape.
void EscapeControlBytes(const char* text, char* out, size_t size);

// A country code of ISO 3166 and the first zone the tz database gives its country ("" for none).
struct CountryCode {
    const char* code;
    const char* zone;
};
extern const CountryCode kCountryCodes[];   // sorted by code
extern const int kCountryCodeCount;
