// zonaro-cli: checks a world-time list line by line and shows its zones' times at an instant.
#include "clock/glance_text.h"
#include "clock/tz_names.h"
#include "clock/tz_zone.h"
#include "clock/zone_change.h"
#include "clock/zone_time.h"
#include "common/text.h"
#include "config/list_check.h"
#include "config/world_time_list.h"
#include "tools/zonaro-cli/cli_args.h"
#include "tools/zonaro-cli/cli_platform.h"
#include "tools/zonaro-cli/help.h"
#include "tools/zonaro-cli/list_names.h"
#include "tools/zonaro-cli/plan_commands.h"
#include "tools/zonaro-cli/zone_args.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// The plugin's version, given by the build from the header that defines it for pluginInfo.
#ifndef ZONARO_VERSION
#error "ZONARO_VERSION must be defined by the build"
#endif

enum { EXIT_SOME_ACCEPTED = 0, EXIT_NONE_ACCEPTED = 1, EXIT_TROUBLE = 2 };

static LineCheck gCheck;

// Every wrong use names its problem and where the right use is told; exit 2.
static int WrongUse(const char* command, const char* problem) {
    PutText("zonaro-cli: ", stderr);
    PutListText(problem, stderr);  // it quotes arguments, which Windows passes in its ANSI code page
    PrintText(stderr, "\nTry 'zonaro-cli %s%s--help'.\n", command ? command : "", command ? " " : "");
    return EXIT_TROUBLE;
}

static int Trouble(const char* problem) {
    PutText("zonaro-cli: ", stderr);
    PutListText(problem, stderr);
    PutText("\n", stderr);
    return EXIT_TROUBLE;
}

struct CheckCounts {
    int accepted, skipped, ignored, warnings;
};

// The texts quote the line's names, printed in UTF-8 whatever the list's encoding.
static void PrintCheck(int lineNumber, const LineCheck* check, CheckCounts* counts) {
    PrintText(stdout, "%d: ", lineNumber);
    PutListText(check->verdict, stdout);
    PutText("\n", stdout);
    for (int i = 0; i < check->warningCount; ++i) {
        PrintText(stdout, "%d: warning: ", lineNumber);
        PutListText(check->warnings[i], stdout);
        PutText("\n", stdout);
    }
    counts->accepted += check->outcome == OUTCOME_ACCEPTED;
    counts->skipped += check->outcome == OUTCOME_SKIPPED;
    counts->ignored += check->outcome == OUTCOME_IGNORED;
    counts->warnings += check->warningCount;
}

// A verdict of the reader's, given before the line rules see a line.
static void ReaderVerdict(LineOutcome outcome, const char* text) {
    gCheck.outcome = outcome;
    gCheck.warningCount = 0;
    CopyText(gCheck.verdict, sizeof gCheck.verdict, text);
}

// A verdict for every line, with what it is read as where that is probably not what was meant.
// Strict, any skipped line or warning fails the check, so that a publish step can stop on it.
static int RunCheck(const char* path, bool strict) {
    ListFile list;
    char problem[CLI_PROBLEM_SIZE];
    if (!OpenList(&list, path, problem, sizeof problem)) return Trouble(problem);
    ListCheckState* state = StartListCheck();
    if (!state) {
        CloseList(&list, path, problem, sizeof problem);
        return Trouble("out of memory");
    }
    CheckCounts counts = {0, 0, 0, 0};
    time_t now = time(NULL);
    if (list.encoding != LIST_BYTES) {
        // Read byte by byte, its lines would be a zero byte beside every character: the whole
        // file is one verdict instead of a verdict for each such line.
        list.lineNumber = 1;
        char text[CHECK_TEXT_SIZE];
        snprintf(text, sizeof text,
                 "skipped: the file is saved as UTF-16 (%s; Notepad calls it \"Unicode\"), and its lines are "
                 "not checked: save it as UTF-8 (Notepad: Save As, Encoding UTF-8)",
                 list.encoding == LIST_UTF16_LE ? "little-endian" : "big-endian");
        ReaderVerdict(OUTCOME_SKIPPED, text);
        PrintCheck(1, &gCheck, &counts);
        fseek(list.file, 0, SEEK_END);
    }
    ListLine line;
    LineKind kind;
    while ((kind = NextLine(&list, &line)) != LINE_KIND_END) {
        if (kind == LINE_KIND_TOO_LONG) {
            char text[64];
            snprintf(text, sizeof text, "skipped: line too long (more than %d bytes)", (int)TEXT_SIZE - 1);
            ReaderVerdict(OUTCOME_SKIPPED, text);
        } else if (kind == LINE_KIND_BLANK) {
            ReaderVerdict(OUTCOME_IGNORED, "ignored: blank line");
        } else if (!CheckDeliveredLine(state, list.lineNumber, line.text, line.tokenCount, line.tokens,
                                       line.remainder, (long long)now, &gCheck)) {
            PrintCheck(list.lineNumber, &gCheck, &counts);
            break;
        }
        PrintCheck(list.lineNumber, &gCheck, &counts);
    }
    EndListCheck(state);
    if (!CloseList(&list, path, problem, sizeof problem)) return Trouble(problem);
    PrintText(stdout, "%d line%s, %d accepted, %d skipped, %d ignored, %d warning%s\n", list.lineNumber,
           list.lineNumber == 1 ? "" : "s", counts.accepted, counts.skipped, counts.ignored, counts.warnings,
           counts.warnings == 1 ? "" : "s");
    if (counts.accepted == 0) return EXIT_NONE_ACCEPTED;
    return strict && (counts.skipped || counts.warnings) ? EXIT_NONE_ACCEPTED : EXIT_SOME_ACCEPTED;
}

static char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c; }

static bool ContainsNoCase(const char* text, const char* part) {
    for (; *text; ++text) {
        size_t i = 0;
        while (part[i] && FoldCase(text[i]) == FoldCase(part[i])) ++i;
        if (!part[i]) return true;
    }
    return !*part;
}

// The zone names that contain pattern, case and accents ignored (all of them without one).
static int RunZones(const char* pattern) {
    static char folded[TEXT_SIZE];
    FoldPatternToAscii(pattern, folded, sizeof folded);
    for (char* c = folded; *c; ++c)
        if (*c == ' ') *c = '_';  // the database writes "New York" as New_York
    int listed = 0;
    for (int i = 0; i < TzNameCount(); ++i) {
        if (!ContainsNoCase(TzNameAt(i), folded)) continue;
        PrintText(stdout, "%s\n", TzNameAt(i));
        ++listed;
    }
    return listed > 0 ? EXIT_SOME_ACCEPTED : EXIT_NONE_ACCEPTED;
}


// The zones of the positional arguments, or the problem printed; EXIT_SOME_ACCEPTED when loaded.
static int LoadZones(const ParsedArguments* parsed, long long now, WorldTimeList* chain) {
    char problem[CLI_PROBLEM_SIZE];
    if (!LoadZoneArguments(parsed->positionalCount, parsed->positional, now, chain, stderr, problem, sizeof problem)) {
        ClearList(chain);
        return Trouble(problem);
    }
    return EXIT_SOME_ACCEPTED;
}

// Each zone's name and time, and the tooltip's day marker where its date is not the viewer's.
static void PrintTimes(const WorldTimeList* chain, const struct tm* utc, long viewerOffset) {
    for (const WorldTimeEntry* e = chain->head; e; e = e->next) {
        char shift[GLANCE_DAY_TEXT_SIZE];
        FormatDayShift(GlanceDayShift(e, utc, viewerOffset), shift);
        PutListText(e->name, stdout);
        PrintText(stdout, "\t%s%s%s\n", e->timeText, shift[0] ? "\t" : "", shift);
    }
}

// The tooltip's lines, every one of them and aligned, the list's first zone current as after
// a fresh load, under the line that says whose clock they are read against.
static int PrintGlance(WorldTimeList* chain, const struct tm* utc, const GlanceView* view, const char* seenFrom) {
    size_t zones = 0;
    for (const WorldTimeEntry* e = chain->head; e; e = e->next) ++zones;
    // Room for every line at its widest.
    size_t size = (zones + 1) * GLANCE_LINE_BYTES + 1;
    char* text = (char*)malloc(size);
    if (!text) return Trouble("out of memory");
    BuildGlanceText(chain, utc, view, GLANCE_ALIGNED, 0x7fffffff, text, size);
    char* kept = text;  // the text's CR LF line ends as this stream writes them
    for (const char* c = text; *c; ++c)
        if (*c != '\r') *kept++ = *c;
    *kept = '\0';
    if (chain->head) PrintText(stdout, "%s\n", seenFrom);
    PutListText(text, stdout);
    PutText("\n", stdout);
    free(text);
    return EXIT_SOME_ACCEPTED;
}

static const CliOption kTimesOptions[] = {{"--at", true}, {"--here", true}, {"--12h", false}, {NULL, false}};
static const CliOption kGlanceOptions[] = {
    {"--at", true}, {"--here", true}, {"--12h", false}, {"--workday", true}, {NULL, false}};

static long ViewerOffsetOf(const void* viewer, long long utcSecond) {
    return ViewerOffsetAt((const ViewerZone*)viewer, utcSecond);
}

// times and glance: the zones at an instant, seen from the viewer's zone.
static int RunZoneTimes(const char* command, const ParsedArguments* parsed) {
    bool glance = strcmp(command, "glance") == 0;
    char problem[CLI_PROBLEM_SIZE];
    if (parsed->positionalCount == 0)
        return WrongUse(command, "missing ZONE: give a list file, a tz name such as Asia/Tokyo or a list line");
    long long now = (long long)time(NULL), second = now;
    const char* at = OptionValue(parsed, "--at");
    if (at && ParseInstantOption("--at", at, now, &second, problem, sizeof problem) != INSTANT_OK)
        return WrongUse(command, problem);
    ViewerZone viewer;
    ComputerViewerZone(&viewer);
    const char* here = OptionValue(parsed, "--here");
    if (here && !ParseViewerZone(here, &viewer, problem, sizeof problem)) return WrongUse(command, problem);
    GlanceView view = {0, GLANCE_WORKDAY_START, GLANCE_WORKDAY_END, false, false, 0, 0};
    const char* workday = OptionValue(parsed, "--workday");
    if (workday && !ParseWorkday(workday, &view.workdayStart, &view.workdayEnd)) {
        snprintf(problem, sizeof problem, "invalid --workday %s: write whole hours such as 9-18 or 22-6", workday);
        return WrongUse(command, problem);
    }
    bool twelveHour = OptionValue(parsed, "--12h") != NULL;
    view.twelveHour = twelveHour;

    WorldTimeList chain = {NULL, NULL, NULL};
    int result = LoadZones(parsed, now, &chain);
    if (result != EXIT_SOME_ACCEPTED) return result;
    struct tm utc;
    BreakDownUtc(second, &utc);
    view.viewerOffsetSeconds = ViewerOffsetAt(&viewer, second);
    ZoneChange change;  // the viewer's own, for glance's closing line
    view.viewerChanges = FindOffsetChange(ViewerOffsetOf, &viewer, second, second + CHANGE_SHOWN_AHEAD, &change);
    view.viewerChangeAt = view.viewerChanges ? change.at : 0;
    view.viewerOffsetAfter = view.viewerChanges ? change.after : 0;
    char seenFrom[CLI_PROBLEM_SIZE];
    DescribeViewer(&viewer, second, seenFrom, sizeof seenFrom);
    RecomputeTimes(chain.head, &utc, twelveHour);
    if (glance) {
        result = PrintGlance(&chain, &utc, &view, seenFrom);
    } else if (chain.head) {
        PrintText(stderr, "zonaro-cli: %s\n", seenFrom);  // the lines themselves stay as scripts read them
        PrintTimes(&chain, &utc, view.viewerOffsetSeconds);
    }
    if (result == EXIT_SOME_ACCEPTED && !chain.head) result = EXIT_NONE_ACCEPTED;
    ClearList(&chain);
    return result;
}

static const CliOption kChangesOptions[] = {{"--at", true}, {"--days", true}, {"--here", true}, {NULL, false}};
static const CliOption kMeetOptions[] = {
    {"--date", true}, {"--days", true}, {"--here", true}, {"--workday", true}, {NULL, false}};

// changes and meet: the zones' changes of clocks in a range of days, and the hours they share at work.
static int RunPlans(const char* command, const ParsedArguments* parsed) {
    bool meet = strcmp(command, "meet") == 0;
    char problem[CLI_PROBLEM_SIZE];
    if (parsed->positionalCount == 0)
        return WrongUse(command, "missing ZONE: give a list file, a tz name such as Asia/Tokyo or a list line");
    long long now = (long long)time(NULL), from = now / 60 * 60, date = 0;
    const char* at = OptionValue(parsed, "--at");
    if (at && ParseInstantOption("--at", at, now, &from, problem, sizeof problem) != INSTANT_OK)
        return WrongUse(command, problem);
    // A date is an instant of a date alone: its midnight UTC.
    const char* day = OptionValue(parsed, "--date");
    if (day && (strlen(day) != 10 || ParseInstant(day, now, &date) != INSTANT_OK)) {
        snprintf(problem, sizeof problem, "invalid --date %s: write a date from 1970 on, such as 2026-03-10", day);
        return WrongUse(command, problem);
    }
    const char* daysText = OptionValue(parsed, "--days");
    char* stop = NULL;
    long days = daysText ? strtol(daysText, &stop, 10) : meet ? 7 : 30;
    if (daysText && (stop == daysText || *stop != '\0' || days < 1 || days > 3660)) {
        snprintf(problem, sizeof problem, "invalid --days %s: write a number of days from 1 to 3660", daysText);
        return WrongUse(command, problem);
    }
    ViewerZone viewer;
    ComputerViewerZone(&viewer);
    const char* here = OptionValue(parsed, "--here");
    if (here && !ParseViewerZone(here, &viewer, problem, sizeof problem)) return WrongUse(command, problem);
    int workdayStart = GLANCE_WORKDAY_START, workdayEnd = GLANCE_WORKDAY_END;
    const char* workday = OptionValue(parsed, "--workday");
    if (workday && !ParseWorkday(workday, &workdayStart, &workdayEnd)) {
        snprintf(problem, sizeof problem, "invalid --workday %s: write whole hours such as 9-18 or 22-6", workday);
        return WrongUse(command, problem);
    }
    // Without --date, today in the viewer's zone.
    long long firstDay = day ? date / 86400 : (now + ViewerOffsetAt(&viewer, now)) / 86400;

    WorldTimeList chain = {NULL, NULL, NULL};
    int result = LoadZones(parsed, now, &chain);
    if (result != EXIT_SOME_ACCEPTED) return result;
    if (chain.head) {
        char seenFrom[CLI_PROBLEM_SIZE];
        DescribeViewer(&viewer, meet ? firstDay * 86400 : from, seenFrom, sizeof seenFrom);
        PrintText(stderr, "zonaro-cli: %s\n", seenFrom);  // the lines' times are the viewer's
        result = meet ? PrintMeet(&chain, firstDay, (int)days, &viewer, workdayStart, workdayEnd)
                      : PrintChanges(&chain, from, (int)days, &viewer);
    } else {
        result = EXIT_NONE_ACCEPTED;
    }
    ClearList(&chain);
    return result;
}

static const CliOption kCheckOptions[] = {{"--strict", false}, {NULL, false}};
static const CliOption kNoOptions[] = {{NULL, false}};

static int PrintHelp(const char* command) {
    const char* help = command ? CommandHelp(command) : kToolHelp;
    if (!help) {
        char problem[CLI_PROBLEM_SIZE];
        snprintf(problem, sizeof problem, "no such command: %s", command);
        return WrongUse(NULL, problem);
    }
    PutText(help, stdout);
    return EXIT_SOME_ACCEPTED;
}

static int PrintVersion() {
    PrintText(stdout, "Zonaro %s, tz database %s\n", ZONARO_VERSION, TzDataVersion());
    return EXIT_SOME_ACCEPTED;
}

// Every command's arguments are read the same way: options anywhere, --help anywhere.
int main(int argc, char** argv) {
    if (argc < 2) {
        PutText(kShortUsage, stderr);
        return EXIT_TROUBLE;
    }
    const char* command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0)
        return PrintHelp(argc > 2 ? argv[2] : NULL);
    if (strcmp(command, "--version") == 0) command = "version";
    const CliOption* options = kNoOptions;
    if (strcmp(command, "check") == 0)
        options = kCheckOptions;
    else if (strcmp(command, "times") == 0)
        options = kTimesOptions;
    else if (strcmp(command, "glance") == 0)
        options = kGlanceOptions;
    else if (strcmp(command, "changes") == 0)
        options = kChangesOptions;
    else if (strcmp(command, "meet") == 0)
        options = kMeetOptions;
    else if (!CommandHelp(command)) {
        char problem[CLI_PROBLEM_SIZE];
        snprintf(problem, sizeof problem, "unknown command: %s (the commands are check, times, glance, changes, "
                                          "meet, zones, version and help)", command);
        return WrongUse(NULL, problem);
    }
    ParsedArguments parsed;
    char problem[CLI_PROBLEM_SIZE];
    if (!ParseArguments(argc - 2, argv + 2, options, &parsed, problem, sizeof problem))
        return WrongUse(command, problem);
    if (parsed.help) return PrintHelp(command);
    // Commands that take at most one argument: the first one too many is named.
    bool zones = strcmp(command, "times") == 0 || strcmp(command, "glance") == 0 || strcmp(command, "changes") == 0 ||
                 strcmp(command, "meet") == 0;
    int most = strcmp(command, "version") == 0 ? 0 : zones ? CLI_ARGUMENTS_MAX : 1;
    if (parsed.positionalCount > most) {
        snprintf(problem, sizeof problem, "unexpected argument: %s", parsed.positional[most]);
        return WrongUse(command, problem);
    }
    if (strcmp(command, "help") == 0) return PrintHelp(parsed.positionalCount ? parsed.positional[0] : NULL);
    if (strcmp(command, "version") == 0) return PrintVersion();
    if (strcmp(command, "zones") == 0) return RunZones(parsed.positionalCount ? parsed.positional[0] : "");
    if (strcmp(command, "check") == 0) {
        if (parsed.positionalCount == 0) return WrongUse(command, "missing FILE: give the list to check");
        return RunCheck(parsed.positional[0], OptionValue(&parsed, "--strict") != NULL);
    }
    if (strcmp(command, "changes") == 0 || strcmp(command, "meet") == 0) return RunPlans(command, &parsed);
    return RunZoneTimes(command, &parsed);
}
