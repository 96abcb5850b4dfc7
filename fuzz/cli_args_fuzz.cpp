// Fuzzes zonaro-cli's argument readers: an instant read back from its own UTC form gives the
// same second, a viewer's offset stays within a day, and options and arguments come from argv.
#include "tools/zonaro-cli/cli_args.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

// A rejected text ends the check; only an accepted one must survive the trip through calendar
// fields and back.
static void CheckInstant(const char* text) {
    const long long now = 1798902266;  // 2027-01-02T15:04:26Z
    long long second = -1;
    InstantResult r = ParseInstant(text, now, &second);
    if (r != INSTANT_OK) return;
    // Starting at -1 also catches a reader that reports success without storing a second.
    if (second < 0) abort();
    struct tm utc;
    BreakDownUtc(second, &utc);
    if (utc.tm_mon < 0 || utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
        utc.tm_min > 59 || utc.tm_sec > 59 || utc.tm_wday < 0 || utc.tm_wday > 6)
        abort();
    char again[64];
    // For 1798902266, tm_year 127 and tm_mon 0 become 2027 and 01, giving 2027-01-02T15:04:26Z,
    // which must parse to the same second.
    snprintf(again, sizeof again, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
             utc.tm_hour, utc.tm_min, utc.tm_sec);
    long long back = -1;
    if (ParseInstant(again, now, &back) != INSTANT_OK || back != second) abort();
}

// Words with a "/" are compared with every tz name for suggestions: too slow for many runs.
static void CheckViewer(const char* text) {
    if (strchr(text, '/')) return;
    ViewerZone viewer;
    char problem[CLI_PROBLEM_SIZE];
    if (!ParseViewerZone(text, &viewer, problem, sizeof problem)) {
        // The buffer starts uninitialised, so a refusal has to leave a terminated message in it.
        if (strlen(problem) >= sizeof problem) abort();
        return;
    }
    long offset = ViewerOffsetAt(&viewer, 1782995400);
    // Both bounds are exclusive: 86399 passes, 86400 aborts.
    if (offset <= -86400 || offset >= 86400) abort();
    char seen[CLI_PROBLEM_SIZE];
    DescribeViewer(&viewer, 1782995400, seen, sizeof seen);
}

// Cuts the input at newlines into an argv whose first line stands in the program name's place; the
// loop's limit lets the count run past CLI_ARGUMENTS_MAX.
static void CheckArguments(const char* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size && words.size() <= CLI_ARGUMENTS_MAX + 2; ++i) {
        if (data[i] == '\n')
            words.emplace_back();
        else
            words.back() += data[i];
    }
    // These pointers lead into the strings of words, so words must not change from here on.
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    static const CliOption options[] = {{"--at", true}, {"--here", true}, {"--12h", false}, {NULL, false}};
    ParsedArguments parsed;
    char problem[CLI_PROBLEM_SIZE];
    if (!ParseArguments((int)argv.size(), argv.data(), options, &parsed, problem, sizeof problem)) return;
    if (parsed.positionalCount + parsed.optionCount > (int)argv.size()) abort();
    for (int i = 0; i < parsed.positionalCount; ++i) {
        bool found = false;
        // Compares addresses, not text: a positional must be one of the argv pointers itself, and
        // an equal copy fails.
        for (const char* a : argv) found |= a == parsed.positional[i];
        if (!found) abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char text[128];
    // At most 127 bytes are kept, leaving room for the NUL; CheckArguments still gets the whole
    // input.
    size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
    memcpy(text, data, n);
    text[n] = '\0';
    CheckInstant(text);
    CheckViewer(text);
    CheckArguments((const char*)data, size);
    int start, end;
    // start and end are read only after a successful parse; an end of 24 is allowed, a start of 24
    // is not.
    if (ParseWorkday(text, &start, &end) && (start < 0 || start > 23 || end < 1 || end > 24)) abort();
    return 0;
}
