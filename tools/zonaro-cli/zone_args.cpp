// Zones from zonaro-cli's arguments: list files read as the host reads them, tz names, list lines.
#include "tools/zonaro-cli/zone_args.h"

#include "clock/tz_names.h"
#include "common/text.h"
#include "minihost/core/line_reader.h"
#include "minihost/core/tokenize.h"
#include "tools/zonaro-cli/list_names.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

// Static, so that the console program's stack holds none of them.
static char gLine[TEXT_SIZE];
// JudgeLine fills these rows for NextLine and LoadLineArgument alike, so only one ListLine holds
// good at a time; zones must be appended before another line is judged.
static char gTokenBuffers[5][TEXT_SIZE];
static char gRemainder[TEXT_SIZE];
static LineCheck gArgumentCheck;

enum { OPEN_PROBLEM_SIZE = 512 };

bool OpenList(ListFile* list, const char* path, char* problem, size_t problemSize) {
    list->lineNumber = 0;
    list->file = fopen(path, "rb");
    if (!list->file) {
        snprintf(problem, problemSize, "cannot read %s: %s", path, strerror(errno));
        return false;
    }
    unsigned char head[256];
    size_t got = fread(head, 1, sizeof head, list->file);
    list->encoding = DetectListEncoding(head, got);
    // The sample above moved the file position by up to 256 bytes, so without this the first lines
    // would be lost. It also clears the stream's error flag, so a failed read of the sample is not
    // reported here.
    rewind(list->file);
    SkipByteOrderMark(list->file);  // as the host's FileOpen does
    return true;
}

// Splits and judges the text in gLine as the plugin's loader does.
static void JudgeLine(ListLine* line) {
    char* buffers[5];
    for (int i = 0; i < 5; ++i) {
        buffers[i] = gTokenBuffers[i];
        line->tokens[i] = gTokenBuffers[i];
    }
    line->text = gLine;
    line->remainder = gRemainder;
    line->tokenCount = TokenizeLine(gLine, buffers, 5, TEXT_SIZE, gRemainder, sizeof gRemainder);
    line->verdict = ClassifyListLine(line->tokenCount, line->tokens);
}

LineKind NextLine(ListFile* list, ListLine* line) {
    CommandLineResult read = ReadCommandLine(list->file, gLine, sizeof gLine);
    if (read == COMMAND_LINE_END) return LINE_KIND_END;
    // Overlong and blank lines count too, which keeps the number equal to the physical line in the
    // file. For those kinds *line is left unfilled, so callers may look at it only after
    // LINE_KIND_JUDGED.
    ++list->lineNumber;
    if (read == COMMAND_LINE_TOO_LONG) return LINE_KIND_TOO_LONG;
    if (read == COMMAND_LINE_BLANK) return LINE_KIND_BLANK;
    JudgeLine(line);
    return LINE_KIND_JUDGED;
}

bool CloseList(ListFile* list, const char* path, char* problem, size_t problemSize) {
    // The error flag has to be read before fclose, which ends the stream's life.
    bool failed = ferror(list->file) != 0;
    fclose(list->file);
    if (failed) snprintf(problem, problemSize, "cannot read %s: read error", path);
    return !failed;
}

static bool AppendTokens(WorldTimeList* chain, const char* const tokens[5], char* problem, size_t problemSize) {
    WorldTimeEntry* entry = NewEntryFromTokens(tokens);
    if (!entry) {
        snprintf(problem, problemSize, "out of memory");
        return false;
    }
    AppendEntry(chain, entry);
    return true;
}

static bool LoadListFile(ListFile* list, const char* path, WorldTimeList* chain, char* problem, size_t problemSize) {
    ListLine line;
    LineKind kind;
    ListBounds bounds = {0, 0};   // cut where the plugin cuts it
    while ((kind = NextLine(list, &line)) != LINE_KIND_END) {
        if (kind != LINE_KIND_JUDGED) continue;
        // Rejected lines are charged to the bounds as well, but TakeListZone runs only for
        // accepted ones. Reaching a bound here ends the reading without an error, and the zones
        // taken so far stay in the chain.
        if (!TakeListLine(&bounds, strlen(line.text))) break;
        if (line.verdict != LINE_ACCEPTED || !TakeListZone(&bounds)) continue;
        if (!AppendTokens(chain, line.tokens, problem, problemSize)) {
            // Closed directly, since CloseList could replace the out of memory message with its
            // own.
            fclose(list->file);
            return false;
        }
    }
    return CloseList(list, path, problem, problemSize);
}

// A list line given as an argument, with or without its keyword, judged by the checker.
static bool LoadLineArgument(const char* text, long long now, WorldTimeList* chain, FILE* warnings, char* problem,
                             size_t problemSize) {
    // Room for the keyword's 10 characters and the terminator. A longer first word is cut to fit,
    // so "*WorldTimes" would compare equal here; the test of length below is what turns it away.
    char first[sizeof "*WorldTime"];
    size_t start = strspn(text, " \t"), length = strcspn(text + start, " \t");
    snprintf(first, sizeof first, "%.*s", (int)length, text + start);
    bool keyword = length == strlen("*WorldTime") && CompareNoCase(first, "*WorldTime") == 0;
    // "Perth + 8 Australia/Perth" becomes "*WorldTime Perth + 8 Australia/Perth", which splits
    // into the five tokens AppendTokens takes.
    snprintf(gLine, sizeof gLine, "%s%s", keyword ? "" : "*WorldTime ", text);
    ListLine line;
    JudgeLine(&line);
    // Needs JudgeLine first, which fills the tokens and gRemainder that are passed here.
    CheckListLine(gLine, line.tokenCount, line.tokens, gRemainder, now, &gArgumentCheck);
    if (gArgumentCheck.outcome != OUTCOME_ACCEPTED) {
        // "New York" was probably meant as a zone's name, which the database writes New_York.
        char word[OPEN_PROBLEM_SIZE], suggestions[OPEN_PROBLEM_SIZE];
        CopyText(word, sizeof word, text);
        for (char* c = word; *c; ++c)
            if (*c == ' ' || *c == '\t') *c = '_';
        SuggestZones(word, suggestions, sizeof suggestions);
        snprintf(problem, problemSize, "\"%s\" gives no zone: %s%s", text, gArgumentCheck.verdict, suggestions);
        return false;
    }
    for (int i = 0; warnings && i < gArgumentCheck.warningCount; ++i) {
        PutText("zonaro-cli: warning: ", warnings);
        PutListText(gArgumentCheck.warnings[i], warnings);
        PutText("\n", warnings);
    }
    return AppendTokens(chain, line.tokens, problem, problemSize);
}

// Tries each argument as a file, then a tz name, then a list line, so an existing file named like
// a zone wins. After a failure the chain keeps the zones already appended, and the caller still
// has to free them.
bool LoadZoneArguments(int count, const char* const* args, long long now, WorldTimeList* chain, FILE* warnings,
                       char* problem, size_t problemSize) {
    for (int i = 0; i < count; ++i) {
        const char* a = args[i];
        // Whatever exists under the name is read as a list, a folder or an unreadable file
        // included, so that its trouble is told rather than a zone looked for.
        struct stat status;
        if (stat(a, &status) == 0) {
            ListFile list;
            if (!OpenList(&list, a, problem, problemSize) || !LoadListFile(&list, a, chain, problem, problemSize))
                return false;
            continue;
        }
        if (TzFindZone(a) >= 0) {
            // Stands for the line "*WorldTime Asia/Tokyo + 0 Asia/Tokyo" when the argument is
            // Asia/Tokyo: the name serves as both label and zone.
            const char* tokens[5] = {"*WorldTime", a, "+", "0", a};
            if (!AppendTokens(chain, tokens, problem, problemSize)) return false;
            continue;
        }
        // Without a blank the argument is a single word and cannot hold a list line's tokens, so
        // it goes on to the suggestions.
        if (strpbrk(a, " \t")) {
            if (!LoadLineArgument(a, now, chain, warnings, problem, problemSize)) return false;
            continue;
        }
        char suggestions[OPEN_PROBLEM_SIZE];
        SuggestZones(a, suggestions, sizeof suggestions);
        // The reason is given as a fixed ENOENT because the calls since stat may have changed
        // errno.
        snprintf(problem, problemSize,
                 "%s is neither a file nor a zone of the tz database (cannot read %s: %s)%s", a, a,
                 strerror(ENOENT), suggestions);
        return false;
    }
    return true;
}
