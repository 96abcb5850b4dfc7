// zonaro-cli: checks a world-time list line by line and shows its zones' times at a UTC minute.
#include "clock/civil_date.h"
#include "clock/glance_text.h"
#include "clock/tz_names.h"
#include "clock/tz_zone.h"
#include "clock/zone_time.h"
#include "common/text.h"
#include "config/list_check.h"
#include "config/world_time_list.h"
#include "minihost/core/line_reader.h"
#include "minihost/core/tokenize.h"
#include "tools/zonaro-cli/list_names.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// The plugin's version, given by the build from the header that defines it for pluginInfo.
#ifndef ZONARO_VERSION
#error "ZONARO_VERSION must be defined by the build"
#endif

enum { EXIT_SOME_ACCEPTED = 0, EXIT_NONE_ACCEPTED = 1, EXIT_TROUBLE = 2 };

static const char USAGE[] =
    "usage: zonaro-cli check FILE [--strict]\n"
    "       zonaro-cli times FILE [--at YYYY-MM-DDTHH:MMZ] [--here OFFSET] [--12h]\n"
    "       zonaro-cli glance FILE [--at YYYY-MM-DDTHH:MMZ] [--here OFFSET] [--workday START-END] [--12h]\n"
    "       zonaro-cli zones [PATTERN]\n"
    "       zonaro-cli version\n"
    "--at is a UTC minute from 1970-01-01T00:00Z on (the zone table starts in 1970)\n";

// The loader's buffers: one line, five tokens and the rest of the line, 4096 bytes each.
// Static, so that the console program's stack holds none of them.
static char gLine[TEXT_SIZE];
static char gTokenBuffers[5][TEXT_SIZE];
static char gRemainder[TEXT_SIZE];
static LineCheck gCheck;

struct ListFile {
    FILE* file;
    int lineNumber;
    ListEncoding encoding;
};

// A line as the plugin's loader sees it: its tokens (pointing into the loader's buffers),
// how many the tokenizer found, and the plugin's verdict.
struct ListLine {
    const char* tokens[5];
    int tokenCount;
    ListLineVerdict verdict;
};

enum LineKind { LINE_KIND_END, LINE_KIND_TOO_LONG, LINE_KIND_BLANK, LINE_KIND_JUDGED };

static bool OpenList(ListFile* list, const char* path) {
    list->lineNumber = 0;
    list->file = fopen(path, "rb");
    if (!list->file) {
        fprintf(stderr, "zonaro-cli: cannot read %s: %s\n", path, strerror(errno));
        return false;
    }
    unsigned char head[256];
    size_t got = fread(head, 1, sizeof head, list->file);
    list->encoding = DetectListEncoding(head, got);
    rewind(list->file);
    SkipByteOrderMark(list->file);   // as the host's FileOpen does
    return true;
}

// Reads and judges the next physical line as the plugin's host reads it: its ends trimmed,
// and a blank line never delivered.
static LineKind NextLine(ListFile* list, ListLine* line) {
    CommandLineResult read = ReadCommandLine(list->file, gLine, sizeof gLine);
    if (read == COMMAND_LINE_END) return LINE_KIND_END;
    ++list->lineNumber;
    if (read == COMMAND_LINE_TOO_LONG) return LINE_KIND_TOO_LONG;
    if (read == COMMAND_LINE_BLANK) return LINE_KIND_BLANK;
    char* buffers[5];
    for (int i = 0; i < 5; ++i) {
        buffers[i] = gTokenBuffers[i];
        line->tokens[i] = gTokenBuffers[i];
    }
    line->tokenCount = TokenizeLine(gLine, buffers, 5, TEXT_SIZE, gRemainder, sizeof gRemainder);
    line->verdict = ClassifyListLine(line->tokenCount, line->tokens);
    return LINE_KIND_JUDGED;
}

// A read error (a folder given as FILE, a failing disk) is trouble, not an empty list.
static bool CloseList(ListFile* list, const char* path) {
    bool failed = ferror(list->file) != 0;
    fclose(list->file);
    if (failed) fprintf(stderr, "zonaro-cli: cannot read %s: read error\n", path);
    return !failed;
}

struct CheckCounts {
    int accepted, skipped, ignored, warnings;
};

// The texts quote the line's names, printed in UTF-8 whatever the list's encoding.
static void PrintCheck(int lineNumber, const LineCheck* check, CheckCounts* counts) {
    printf("%d: ", lineNumber);
    PutListText(check->verdict, stdout);
    putchar('\n');
    for (int i = 0; i < check->warningCount; ++i) {
        printf("%d: warning: ", lineNumber);
        PutListText(check->warnings[i], stdout);
        putchar('\n');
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
    if (!OpenList(&list, path)) return EXIT_TROUBLE;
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
        } else {
            CheckListLine(gLine, line.tokenCount, line.tokens, gRemainder, (long long)now, &gCheck);
        }
        PrintCheck(list.lineNumber, &gCheck, &counts);
    }
    if (!CloseList(&list, path)) return EXIT_TROUBLE;
    printf("%d line%s, %d accepted, %d skipped, %d ignored, %d warning%s\n", list.lineNumber,
           list.lineNumber == 1 ? "" : "s", counts.accepted, counts.skipped, counts.ignored, counts.warnings,
           counts.warnings == 1 ? "" : "s");
    if (counts.accepted == 0) return EXIT_NONE_ACCEPTED;
    return strict && (counts.skipped || counts.warnings) ? EXIT_NONE_ACCEPTED : EXIT_SOME_ACCEPTED;
}

static int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Reads width digits at text; false when any of them is not a digit.
static bool Digits(const char* text, int width, int* value) {
    *value = 0;
    for (int i = 0; i < width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

// "YYYY-MM-DDTHH:MMZ", exactly, as a real calendar minute.
static bool ParseUtcMinute(const char* text, struct tm* utc) {
    int year, month, day, hour, minute;
    if (strlen(text) != 17 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != 'Z')
        return false;
    if (!Digits(text, 4, &year) || !Digits(text + 5, 2, &month) || !Digits(text + 8, 2, &day) ||
        !Digits(text + 11, 2, &hour) || !Digits(text + 14, 2, &minute))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59)
        return false;
    memset(utc, 0, sizeof *utc);
    utc->tm_year = year - 1900;
    utc->tm_mon = month - 1;
    utc->tm_mday = day;
    utc->tm_hour = hour;
    utc->tm_min = minute;
    long long days = DaysFromCivil(year, month, day);
    utc->tm_wday = Weekday(days);
    utc->tm_yday = (int)(days - DaysFromCivil(year, 1, 1));
    return true;
}

// Loads the accepted lines into a chain, as the plugin's loader does.
static int LoadChain(const char* path, WorldTimeList* chain) {
    ListFile list;
    if (!OpenList(&list, path)) return EXIT_TROUBLE;
    ListLine line;
    LineKind kind;
    while ((kind = NextLine(&list, &line)) != LINE_KIND_END) {
        if (kind != LINE_KIND_JUDGED || line.verdict != LINE_ACCEPTED) continue;
        WorldTimeEntry* entry = NewEntryFromTokens(line.tokens);
        if (!entry) {
            fprintf(stderr, "zonaro-cli: out of memory at line %d of %s\n", list.lineNumber, path);
            fclose(list.file);
            return EXIT_TROUBLE;
        }
        AppendEntry(chain, entry);
    }
    return CloseList(&list, path) ? EXIT_SOME_ACCEPTED : EXIT_TROUBLE;
}

// Each zone's name and time, and the tooltip's day marker where its date is not the viewer's.
static int RunTimes(const char* path, const struct tm* utc, long viewerOffsetSeconds, bool twelveHour) {
    WorldTimeList chain = {NULL, NULL, NULL};
    int result = LoadChain(path, &chain);
    if (result == EXIT_SOME_ACCEPTED) {
        RecomputeTimes(chain.head, utc, twelveHour);
        for (const WorldTimeEntry* e = chain.head; e; e = e->next) {
            char shift[GLANCE_DAY_TEXT_SIZE];
            FormatDayShift(GlanceDayShift(e, utc, viewerOffsetSeconds), shift);
            PutListText(e->name, stdout);
            printf("\t%s%s%s\n", e->timeText, shift[0] ? "\t" : "", shift);
        }
        if (!chain.head) result = EXIT_NONE_ACCEPTED;
    }
    ClearList(&chain);
    return result;
}

// The viewer's offset from UTC: an optional sign, hours 0..23 and optionally ":MM" ("+1", "-3:30").
static bool ParseViewerOffset(const char* text, long* seconds) {
    const char* p = text;
    bool west = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    int hours = 0, minutes = 0;
    int hourDigits = p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' ? 2 : 1;
    if (!Digits(p, hourDigits, &hours) || hours > 23) return false;
    p += hourDigits;
    if (*p == ':') {
        if (!Digits(p + 1, 2, &minutes) || minutes > 59) return false;
        p += 3;
    }
    if (*p != '\0') return false;
    *seconds = (hours * 60L + minutes) * 60L * (west ? -1 : 1);
    return true;
}

// The tooltip's lines, every one of them and aligned, the list's first zone current as after
// a fresh load.
static int RunGlance(const char* path, const struct tm* utc, const GlanceView* view, bool twelveHour) {
    WorldTimeList chain = {NULL, NULL, NULL};
    int result = LoadChain(path, &chain);
    if (result == EXIT_SOME_ACCEPTED) {
        RecomputeTimes(chain.head, utc, twelveHour);
        size_t zones = 0;
        for (const WorldTimeEntry* e = chain.head; e; e = e->next) ++zones;
        // Room for every line at its widest: marker, columns and their gaps, line end.
        size_t size = (zones + 1) * (GLANCE_NAME_BYTES + 2 * TIME_TEXT_SIZE + 64);
        char* text = (char*)malloc(size);
        if (!text) {
            fprintf(stderr, "zonaro-cli: out of memory\n");
            result = EXIT_TROUBLE;
        } else {
            BuildGlanceText(&chain, utc, view, GLANCE_ALIGNED, 0x7fffffff, text, size);
            char* kept = text;   // the text's CR LF line ends as this stream writes them
            for (const char* c = text; *c; ++c)
                if (*c != '\r') *kept++ = *c;
            *kept = '\0';
            PutListText(text, stdout);
            putchar('\n');
            free(text);
        }
        if (!chain.head) result = EXIT_NONE_ACCEPTED;
    }
    ClearList(&chain);
    return result;
}

// "START-END", whole hours: 9-18, 22-6 (past midnight), 0-24.
static bool ParseWorkday(const char* text, int* start, int* end) {
    char* stop = NULL;
    long a = strtol(text, &stop, 10);
    if (stop == text || *stop != '-' || !(stop[1] >= '0' && stop[1] <= '9')) return false;
    const char* second = stop + 1;
    long b = strtol(second, &stop, 10);
    if (*stop != '\0' || a < 0 || a > 23 || b < 1 || b > 24) return false;
    *start = (int)a;
    *end = (int)b;
    return true;
}

static int UsageError(const char* problem, const char* detail) {
    fprintf(stderr, "zonaro-cli: %s%s\n%s", problem, detail, USAGE);
    return EXIT_TROUBLE;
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
    int listed = 0;
    for (int i = 0; i < TzNameCount(); ++i) {
        if (!ContainsNoCase(TzNameAt(i), folded)) continue;
        printf("%s\n", TzNameAt(i));
        ++listed;
    }
    return listed > 0 ? EXIT_SOME_ACCEPTED : EXIT_NONE_ACCEPTED;
}

int main(int argc, char** argv) {
    if (argc >= 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "version") == 0) {
        if (argc != 2) return UsageError("unexpected argument: ", argv[2]);
        printf("Zonaro %s, tz database %s\n", ZONARO_VERSION, TzDataVersion());
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "zones") == 0) {
        if (argc > 3) return UsageError("unexpected argument: ", argv[3]);
        return RunZones(argc == 3 ? argv[2] : "");
    }
    if (argc < 3) return UsageError("missing command or FILE", "");
    const char* command = argv[1];
    const char* path = argv[2];
    if (strcmp(command, "check") == 0) {
        bool strict = false;
        const char* file = NULL;
        for (int i = 2; i < argc; ++i) {
            if (strcmp(argv[i], "--strict") == 0)
                strict = true;
            else if (!file)
                file = argv[i];
            else
                return UsageError("unexpected argument: ", argv[i]);
        }
        if (!file) return UsageError("missing FILE", "");
        return RunCheck(file, strict);
    }
    bool glance = strcmp(command, "glance") == 0;
    if (!glance && strcmp(command, "times") != 0) return UsageError("unknown command: ", command);

    bool twelveHour = false, atGiven = false;
    GlanceView view = {0, GLANCE_WORKDAY_START, GLANCE_WORKDAY_END};
    struct tm utc = {};
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--12h") == 0) {
            twelveHour = true;
        } else if (strcmp(argv[i], "--at") == 0) {
            if (i + 1 >= argc) return UsageError("--at needs a time like 2026-07-01T12:00Z", "");
            if (!ParseUtcMinute(argv[++i], &utc))
                return UsageError("invalid --at (want a real UTC minute, YYYY-MM-DDTHH:MMZ): ", argv[i]);
            // Earlier instants would get a zone's 1970 offset, which is often not what it was then.
            if (utc.tm_year < 70)
                return UsageError("--at before 1970 is refused: the zone table starts in 1970: ", argv[i]);
            atGiven = true;
        } else if (strcmp(argv[i], "--here") == 0) {
            if (i + 1 >= argc) return UsageError("--here needs an offset like +1 or -3:30", "");
            if (!ParseViewerOffset(argv[++i], &view.viewerOffsetSeconds))
                return UsageError("invalid --here (want an offset like +1 or -3:30): ", argv[i]);
        } else if (glance && strcmp(argv[i], "--workday") == 0) {
            if (i + 1 >= argc) return UsageError("--workday needs hours like 9-18", "");
            if (!ParseWorkday(argv[++i], &view.workdayStart, &view.workdayEnd))
                return UsageError("invalid --workday (want hours like 9-18 or 22-6): ", argv[i]);
        } else {
            return UsageError("unknown option: ", argv[i]);
        }
    }
    if (!atGiven) {
        time_t now = time(NULL);
        const struct tm* broken = gmtime(&now);
        if (!broken) {
            fprintf(stderr, "zonaro-cli: the system clock cannot be read as UTC\n");
            return EXIT_TROUBLE;
        }
        utc = *broken;
    }
    return glance ? RunGlance(path, &utc, &view, twelveHour)
                  : RunTimes(path, &utc, view.viewerOffsetSeconds, twelveHour);
}
