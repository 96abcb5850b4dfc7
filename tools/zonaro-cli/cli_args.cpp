// zonaro-cli's arguments: options wherever they stand, ISO 8601 instants, the viewer's zone.
#include "tools/zonaro-cli/cli_args.h"

#include "clock/civil_date.h"
#include "clock/tz_names.h"
#include "clock/tz_zone.h"
#include "common/text.h"
#include "config/list_check.h"
#include "tools/zonaro-cli/cli_platform.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Turns command-line text into values: a generic pass sorts arguments into positionals and
// options, and separate parsers read instants, viewer zones and working hours from them. The
// parsers return a result and most write a message into the caller's problem buffer, leaving the
// printing to the caller. Instants are UTC seconds since 1970 and offsets are seconds east of UTC,
// so local time is always the instant plus the offset. A ViewerZone is filled first and then asked
// for its offset at a given instant.
enum { SECONDS_PER_DAY = 86400 };

// The name may be followed by "=value", so its length is passed in. Comparing lengths first keeps
// a mere prefix of an option from matching. The table ends with an entry whose name is null.
static const CliOption* FindOption(const CliOption* options, const char* name, size_t length) {
    for (const CliOption* o = options; o->name; ++o)
        if (strlen(o->name) == length && strncmp(o->name, name, length) == 0) return o;
    return NULL;
}

bool ParseArguments(int argc, const char* const* argv, const CliOption* options, ParsedArguments* parsed,
                    char* problem, size_t problemSize) {
    // The result stores pointers into argv and the option table, not copies, so both must outlive
    // it.
    memset(parsed, 0, sizeof *parsed);
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        // Parsing goes on after a help option, so a later mistake still makes the call fail.
        if (!optionsEnded && (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0)) {
            parsed->help = true;
            continue;
        }
        if (!optionsEnded && strcmp(a, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" and negative numbers are arguments, not options.
        bool option = !optionsEnded && a[0] == '-' && a[1] != '\0' && !(a[1] >= '0' && a[1] <= '9');
        if (!option) {
            if (parsed->positionalCount == CLI_ARGUMENTS_MAX) {
                snprintf(problem, problemSize, "more than %d arguments", (int)CLI_ARGUMENTS_MAX);
                return false;
            }
            parsed->positional[parsed->positionalCount++] = a;
            continue;
        }
        const char* equals = strchr(a, '=');
        // "--here=+1" gives a name length of 6 and the value "+1"; only the first "=" splits.
        size_t nameLength = equals ? (size_t)(equals - a) : strlen(a);
        const CliOption* o = FindOption(options, a, nameLength);
        if (!o) {
            snprintf(problem, problemSize, "unknown option: %.*s", (int)nameLength, a);
            return false;
        }
        const char* value = "";
        // Without "=", the next argument is taken as the value whatever it looks like, so "--here
        // -3:30" works and even "--" or "--help" is consumed here.
        if (o->takesValue) {
            if (equals)
                value = equals + 1;
            else if (i + 1 < argc)
                value = argv[++i];
            else {
                snprintf(problem, problemSize, "%s needs a value", o->name);
                return false;
            }
        } else if (equals) {
            snprintf(problem, problemSize, "%s takes no value: %s", o->name, a);
            return false;
        }
        if (parsed->optionCount == CLI_ARGUMENTS_MAX) {
            snprintf(problem, problemSize, "more than %d options", (int)CLI_ARGUMENTS_MAX);
            return false;
        }
        // Repeated options are all stored in the order given; OptionValue chooses among them.
        parsed->optionName[parsed->optionCount] = o->name;
        parsed->optionValue[parsed->optionCount++] = value;
    }
    return true;
}

const char* OptionValue(const ParsedArguments* parsed, const char* name) {
    // Searches from the end, so the last of several repeats wins. Null means the option was not
    // given, while an option without a value yields an empty string.
    for (int i = parsed->optionCount - 1; i >= 0; --i)
        if (strcmp(parsed->optionName[i], name) == 0) return parsed->optionValue[i];
    return NULL;
}

const char kInstantExamples[] =
    "2026-07-01T14:30Z, 2026-07-01T14:30:15Z, 2026-07-01T14:30+02:00, 2026-07-01 (midnight UTC) or now";

// Reads width digits at text; false when any of them is not a digit.
static bool Digits(const char* text, int width, int* value) {
    *value = 0;
    // Stops at the first character that is not a digit, the terminating NUL included, so a short
    // text is never read past its end.
    for (int i = 0; i < width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

// The month must already be 1..12, since it indexes the table.
static int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// "Z", "+HH", "+HHMM" or "+HH:MM" (either sign) to its end; seconds east of UTC.
static bool ParseUtcOffset(const char* p, long* seconds) {
    if ((p[0] == 'Z' || p[0] == 'z') && p[1] == '\0') {
        *seconds = 0;
        return true;
    }
    if (p[0] != '+' && p[0] != '-') return false;
    int hours, minutes = 0;
    if (!Digits(p + 1, 2, &hours)) return false;
    const char* rest = p + 3;
    if (*rest == ':') ++rest;
    // Minutes are optional, with or without the colon, but must be two digits that end the text.
    // "-03:30" gives -(3 * 60 + 30) * 60 = -12600.
    if (*rest && (!Digits(rest, 2, &minutes) || rest[2] != '\0')) return false;
    if (rest[-1] == ':' && !*rest) return false;  // "+02:" has lost its minutes
    if (hours > 23 || minutes > 59) return false;
    *seconds = (hours * 60L + minutes) * 60L * (p[0] == '-' ? -1 : 1);
    return true;
}

InstantResult ParseInstant(const char* text, long long now, long long* utcSecond) {
    if (CompareNoCase(text, "now") == 0) {
        *utcSecond = now;
        return now < 0 ? INSTANT_BEFORE_1970 : INSTANT_OK;
    }
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The order of the tests matters: each part is looked at only after the one before it matched,
    // so a short text fails at its NUL before anything beyond it is read.
    if (!Digits(text, 4, &year) || text[4] != '-' || !Digits(text + 5, 2, &month) || text[7] != '-' ||
        !Digits(text + 8, 2, &day))
        return INSTANT_INVALID;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return INSTANT_INVALID;
    // Stays 0 for a bare date, which therefore means midnight UTC. Otherwise it is subtracted at
    // the end: 14:30+02:00 becomes 12:30 UTC.
    long offset = 0;
    const char* p = text + 10;
    if (*p) {
        if (*p != 'T' && *p != 't') return INSTANT_INVALID;
        if (!Digits(p + 1, 2, &hour) || p[3] != ':' || !Digits(p + 4, 2, &minute)) return INSTANT_INVALID;
        p += 6;
        if (*p == ':') {
            if (!Digits(p + 1, 2, &second)) return INSTANT_INVALID;
            p += 3;
            if (*p == '.' || *p == ',') {  // a fraction of a second: the clocks show minutes
                const char* digits = ++p;
                while (*p >= '0' && *p <= '9') ++p;
                // The fraction is dropped without rounding, but a point or comma needs at least
                // one digit after it.
                if (p == digits) return INSTANT_INVALID;
            }
        }
        // Second 60 is refused, so a leap second cannot be written.
        if (hour > 23 || minute > 59 || second > 59) return INSTANT_INVALID;
        // Without Z or an offset the time would be some unnamed zone's: refused rather than guessed.
        if (!ParseUtcOffset(p, &offset)) return INSTANT_INVALID;
    }
    *utcSecond = ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60LL + second - offset;
    // The sign is tested after the offset is applied: 1970-01-01T00:30+01:00 is 1800 - 3600 =
    // -1800 and so lies before 1970. The value is stored in that case too.
    return *utcSecond < 0 ? INSTANT_BEFORE_1970 : INSTANT_OK;
}

InstantResult ParseInstantOption(const char* option, const char* text, long long now, long long* utcSecond,
                                 char* problem, size_t problemSize) {
    // problem is written only for the two failures and keeps its old content on success.
    InstantResult result = ParseInstant(text, now, utcSecond);
    if (result == INSTANT_INVALID)
        snprintf(problem, problemSize, "invalid %s %s: write an ISO 8601 instant such as %s", option, text,
                 kInstantExamples);
    else if (result == INSTANT_BEFORE_1970)
        snprintf(problem, problemSize, "%s before 1970 is refused: the zone table starts in 1970: %s", option, text);
    return result;
}

void BreakDownUtc(long long utcSecond, struct tm* utc) {
    // Floor division keeps inDay in 0..86399 for instants before 1970 as well.
    long long days = FloorDiv(utcSecond, SECONDS_PER_DAY);
    long long inDay = utcSecond - days * SECONDS_PER_DAY;
    long long year;
    int month, day;
    CivilFromDays(days, &year, &month, &day);
    memset(utc, 0, sizeof *utc);
    // struct tm counts years from 1900 and months and days of the year from 0, hence the shifts.
    // tm_isdst stays 0 from the memset, as UTC has no summer time.
    utc->tm_year = (int)(year - 1900);
    utc->tm_mon = month - 1;
    utc->tm_mday = day;
    utc->tm_hour = (int)(inDay / 3600);
    utc->tm_min = (int)(inDay / 60 % 60);
    utc->tm_sec = (int)(inDay % 60);
    utc->tm_wday = Weekday(days);
    utc->tm_yday = (int)(days - DaysFromCivil(year, 1, 1));
}

void ComputerViewerZone(ViewerZone* viewer) {
    viewer->kind = VIEWER_COMPUTER;
    viewer->tzZone = -1;
    viewer->fixedOffset = 0;
    CopyText(viewer->name, sizeof viewer->name, "this computer's zone");
}

// An optional "UTC" or "GMT", then an optional sign, hours 0..23 and optionally ":MM" (or MM
// after two digits of hours: "+0530", as ISO 8601 writes it); "+1", "-3:30", "UTC", "UTC+5:30".
// Hours are needed unless "UTC" or "GMT" stands alone.
static bool ParseFixedOffset(const char* text, long* seconds) {
    const char* p = text;
    // Room for three letters and the NUL: snprintf cuts the text there, so "UTC+5:30" is compared
    // as "UTC".
    char prefix[4];
    snprintf(prefix, sizeof prefix, "%s", p);
    bool named = CompareNoCase(prefix, "UTC") == 0 || CompareNoCase(prefix, "GMT") == 0;
    if (named) p += 3;
    if (named && *p == '\0') {
        *seconds = 0;
        return true;
    }
    // After "UTC" or "GMT" a sign is required, so "UTC5" is refused while a bare "5" is accepted
    // as east.
    bool west = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    else if (named)
        return false;
    int hours = 0, minutes = 0;
    // Two leading digits are always taken as hours: "+0530" is 5:30, but "+530" reads as 53 hours
    // and is refused. Minutes after a single digit need the colon.
    int hourDigits = p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' ? 2 : 1;
    if (!Digits(p, hourDigits, &hours) || hours > 23) return false;
    p += hourDigits;
    if (*p == ':' || (hourDigits == 2 && *p)) {  // "+5:30", "+05:30" or "+0530"
        if (*p == ':') ++p;
        if (!Digits(p, 2, &minutes) || minutes > 59) return false;
        p += 2;
    }
    if (*p != '\0') return false;
    *seconds = (hours * 60L + minutes) * 60L * (west ? -1 : 1);
    return true;
}

// "UTC", "UTC+2", "UTC-3:30", "UTC+0:44:30".
static void FormatUtcOffset(long seconds, char* out, size_t size) {
    long a = seconds < 0 ? -seconds : seconds;
    char sign = seconds < 0 ? '-' : '+';
    if (seconds == 0)
        CopyText(out, size, "UTC");
    else if (a % 60)
        snprintf(out, size, "UTC%c%ld:%02ld:%02ld", sign, a / 3600, a / 60 % 60, a % 60);
    else if (a % 3600)
        snprintf(out, size, "UTC%c%ld:%02ld", sign, a / 3600, a / 60 % 60);
    else
        snprintf(out, size, "UTC%c%ld", sign, a / 3600);
}

bool ParseViewerZone(const char* text, ViewerZone* viewer, char* problem, size_t problemSize) {
    viewer->tzZone = -1;
    viewer->fixedOffset = 0;
    // Offsets are tried before zone names. The name is rebuilt from the number, so "+1" and
    // "UTC+1" both show as "UTC+1".
    if (ParseFixedOffset(text, &viewer->fixedOffset)) {
        viewer->kind = VIEWER_FIXED;
        FormatUtcOffset(viewer->fixedOffset, viewer->name, sizeof viewer->name);
        return true;
    }
    int zone = TzFindZone(text);
    if (zone >= 0) {
        viewer->kind = VIEWER_TZ_ZONE;
        viewer->tzZone = zone;
        CopyText(viewer->name, sizeof viewer->name, text);
        return true;
    }
    // Takes half the size of a problem text, which leaves room for the sentence around it;
    // snprintf cuts whatever still does not fit.
    char suggestions[CLI_PROBLEM_SIZE / 2];
    SuggestZones(text, suggestions, sizeof suggestions);
    snprintf(problem, problemSize,
             "invalid --here %s: write a tz name such as America/New_York or an offset such as +1 or -3:30%s", text,
             suggestions);
    return false;
}

// Only a fixed offset is the same at every instant; the other kinds are looked up for the given
// second, because summer time can change them.
long ViewerOffsetAt(const ViewerZone* viewer, long long utcSecond) {
    if (viewer->kind == VIEWER_FIXED) return viewer->fixedOffset;
    if (viewer->kind == VIEWER_TZ_ZONE) {
        long offset = 0;
        bool dst = false;
        TzOffsetAt(viewer->tzZone, utcSecond, &offset, &dst);
        return offset;
    }
    return ComputerZoneOffsetAt(utcSecond);
}

void DescribeViewer(const ViewerZone* viewer, long long utcSecond, char* out, size_t size) {
    char offset[32];
    // The offset shown is the one in force at utcSecond. A fixed zone prints it alone, as its name
    // is that same text.
    FormatUtcOffset(ViewerOffsetAt(viewer, utcSecond), offset, sizeof offset);
    if (viewer->kind == VIEWER_COMPUTER)
        snprintf(out, size, "Seen from %s, %s (--here chooses another)", viewer->name, offset);
    else if (viewer->kind == VIEWER_TZ_ZONE)
        snprintf(out, size, "Seen from %s, %s (--here)", viewer->name, offset);
    else
        snprintf(out, size, "Seen from %s (--here)", offset);
}

bool ParseWorkday(const char* text, int* start, int* end) {
    char* stop = NULL;
    long a = strtol(text, &stop, 10);
    // A digit must follow the "-" directly, because strtol would otherwise skip blanks or accept a
    // second sign, as in "9- 17" or "9--5".
    if (stop == text || *stop != '-' || !(stop[1] >= '0' && stop[1] <= '9')) return false;
    const char* second = stop + 1;
    long b = strtol(second, &stop, 10);
    // The start is 0..23 and the end 1..24, so "0-24" is a whole day. The two are not compared:
    // "22-6" passes and gives 22 and 6.
    if (*stop != '\0' || a < 0 || a > 23 || b < 1 || b > 24) return false;
    *start = (int)a;
    *end = (int)b;
    return true;
}
