// The list checker's judgement of a line: the plugin's verdict in words, and the warnings.
#include "config/list_check.h"

#include "clock/tz_names.h"
#include "clock/tz_zone.h"
#include "clock/zone_time.h"
#include "common/case_fold.h"
#include "common/text.h"
#include "config/world_time_list.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// SHORT_TEXT sizes the table that Distance keeps on the stack, and is also its answer for longer
// texts: 32, far above the 1 or 2 edits its callers allow.
enum { MINUTES_PER_DAY = 24 * 60, SUGGESTIONS_MAX = 4, SHORT_TEXT = 32 };

// The attribute lets the compiler check the arguments against the format at each call.
static void Say(char* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The size is not passed, so out must have room for CHECK_TEXT_SIZE bytes, as a verdict has.
// Longer text is cut and still terminated.
static void Say(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(out, CHECK_TEXT_SIZE, format, args);
    va_end(args);
}

static void Warn(LineCheck* check, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Warnings beyond CHECK_WARNINGS_MAX are dropped, so callers need not count them. The earliest
// ones stay, which makes the order of the checks matter.
static void Warn(LineCheck* check, const char* format, ...) {
    if (check->warningCount == CHECK_WARNINGS_MAX) return;
    va_list args;
    va_start(args, format);
    vsnprintf(check->warnings[check->warningCount++], CHECK_TEXT_SIZE, format, args);
    va_end(args);
}

// Bytes from 0x80 up are not control bytes, so UTF-8 letters pass unescaped. The unsigned
// parameter matters: as a negative char they would compare below 0x20.
static bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void EscapeControlBytes(const char* text, char* out, size_t size) {
    if (size == 0) return;
    size_t used = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        // The longest piece, such as \x1f, takes four characters and a terminator.
        char piece[8];
        if (*p == '\t')
            CopyText(piece, sizeof piece, "\\t");
        else if (IsControl(*p))
            snprintf(piece, sizeof piece, "\\x%02x", *p);
        else
            piece[0] = (char)*p, piece[1] = '\0';
        size_t n = strlen(piece);
        // A piece goes in whole or not at all, so an escape is never cut in two, and >= keeps a
        // byte for the terminator. With size 5, "ab" and a byte 0x01 come out as "ab", since 2 + 4
        // is too much.
        if (used + n >= size) break;
        memcpy(out + used, piece, n);
        used += n;
    }
    out[used] = '\0';
}

static bool HasControlBytes(const char* text) {
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p)
        if (IsControl(*p)) return true;
    return false;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The whole token must be the sign: "+9" is none.
static bool IsSign(const char* token) { return strcmp(token, "+") == 0 || strcmp(token, "-") == 0; }

// Folds A to Z alone, whatever the locale, and leaves other bytes as they are.
static char Fold(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c; }

// Edits from a to b (insert, delete, replace, or swap two neighbours), case ignored; texts
// longer than SHORT_TEXT count as far from everything.
static int Distance(const char* a, const char* b) {
    int la = (int)strlen(a), lb = (int)strlen(b);
    if (la > SHORT_TEXT || lb > SHORT_TEXT) return SHORT_TEXT;
    int d[SHORT_TEXT + 1][SHORT_TEXT + 1];
    // d[i][j] holds the edits from the first i characters of a to the first j of b. The borders
    // are the empty texts: i deletions, or j insertions.
    for (int i = 0; i <= la; ++i) d[i][0] = i;
    for (int j = 0; j <= lb; ++j) d[0][j] = j;
    for (int i = 1; i <= la; ++i) {
        for (int j = 1; j <= lb; ++j) {
            // The comparison adds 0 for equal letters and 1 for a replacement.
            int best = d[i - 1][j - 1] + (Fold(a[i - 1]) != Fold(b[j - 1]));
            if (d[i - 1][j] + 1 < best) best = d[i - 1][j] + 1;
            if (d[i][j - 1] + 1 < best) best = d[i][j - 1] + 1;
            // Two neighbours swapped count as one edit, so "SU" is 1 from "US". Without this case
            // it would be 2, and the caller that allows one edit would not suggest the code.
            if (i > 1 && j > 1 && Fold(a[i - 1]) == Fold(b[j - 2]) && Fold(a[i - 2]) == Fold(b[j - 1]) &&
                d[i - 2][j - 2] + 1 < best)
                best = d[i - 2][j - 2] + 1;
            d[i][j] = best;
        }
    }
    return d[la][lb];
}

// Minutes east of UTC as the clock uses them: whole days dropped, daylight saving left out.
static long UsedMinutes(bool ahead, int hours, int minutes) {
    // The hours wrap at a day: 27:30 gives 3 * 60 + 30 = 210. A remainder keeps the sign of its
    // left side, so negative hours stay negative here.
    long m = (long)(hours % 24) * 60 + minutes % MINUTES_PER_DAY;
    // A minus sign before a negative offset turns it round: "- -3" has m = -180 and gives 180,
    // which is UTC+3.
    return ahead ? m : -m;
}

static void FormatUtc(long minutes, char* out, size_t size) {
    // The sign is taken off before dividing, so it is neither lost nor written twice: -30 gives
    // "UTC-0:30", where -30 / 60 alone would be a plain 0.
    long a = minutes < 0 ? -minutes : minutes;
    const char* sign = minutes < 0 ? "-" : "+";
    if (minutes == 0)
        CopyText(out, size, "UTC");
    else if (a % 60)
        snprintf(out, size, "UTC%s%ld:%02ld", sign, a / 60, a % 60);
    else
        snprintf(out, size, "UTC%s%ld", sign, a / 60);
}

// The offset as read: "5", "-3", or "5:30" / "-3:30" when there are minutes.
static void FormatOffset(int hours, int minutes, char* out, size_t size) {
    if (minutes == 0) {
        snprintf(out, size, "%d", hours);
        return;
    }
    // Either part can carry the sign: minus half an hour has hours 0 and minutes -30, and must
    // still read "-0:30".
    bool negative = hours < 0 || minutes < 0;
    // Negating as unsigned is defined for the lowest int too, where -hours would overflow.
    unsigned h = hours < 0 ? 0u - (unsigned)hours : (unsigned)hours;
    snprintf(out, size, "%s%u:%02d", negative ? "-" : "", h, minutes < 0 ? -minutes : minutes);
}

// Seconds east of UTC as "+5:30", "-4:00", "+0:00" (and ":SS" when there are seconds).
static void FormatZoneOffset(long seconds, char* out, size_t size) {
    char sign = seconds < 0 ? '-' : '+';
    long a = seconds < 0 ? -seconds : seconds;
    // Offsets with odd seconds get a third part: 1172 seconds read "+0:19:32", while -14400 reads
    // "-4:00".
    if (a % 60)
        snprintf(out, size, "%c%ld:%02ld:%02ld", sign, a / 3600, a / 60 % 60, a % 60);
    else
        snprintf(out, size, "%c%ld:%02ld", sign, a / 3600, a / 60 % 60);
}

// The cast is needed because isdigit is undefined for a negative char. The result is 0 when the
// text does not start with a digit.
static int CountDigits(const char* p) {
    int n = 0;
    while (isdigit((unsigned char)p[n])) ++n;
    return n;
}

// "5.5" as "5:30" when its fraction is whole minutes; false otherwise.
static bool DecimalAsMinutes(const char* whole, int wholeDigits, const char* fraction, char* out, size_t size) {
    int n = CountDigits(fraction);
    // The fraction must be digits to its end. Six of them keep numerator * 60 below 60 million,
    // which fits a 32-bit long.
    if (n == 0 || n > 6 || fraction[n] != '\0') return false;
    long numerator = 0, denominator = 1;
    for (int i = 0; i < n; ++i) numerator = numerator * 10 + (fraction[i] - '0'), denominator *= 10;
    // A fraction that gives no whole minute is refused: for 5.75, 75 * 60 / 100 is 45 and the text
    // is "5:45", but for 5.33 the 1980 hundredths leave a remainder of 80.
    if (numerator * 60 % denominator) return false;
    snprintf(out, size, "%.*s:%02ld", wholeDigits, whole, numerator * 60 / denominator);
    return true;
}

// An HOURS token the line rules read as something else: says what, and which offset is used.
static void CheckOffset(LineCheck* check, const char* token, const char* signToken, bool ahead, int hours,
                        int minutes) {
    char shown[CHECK_TEXT_SIZE / 4], used[32];
    EscapeControlBytes(token, shown, sizeof shown);
    FormatUtc(UsedMinutes(ahead, hours, minutes), used, sizeof used);
    const char* p = token;
    // A leading plus is stepped over as well, but not remembered: it does not turn the line's sign
    // round, as a minus does.
    bool ownSign = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* whole = p;
    int wholeDigits = CountDigits(p);
    p += wholeDigits;
    // From here p stands just after the digits, and the chain goes by what follows them. A plain
    // whole number ends there, fits no branch and gets no warning here.
    if (wholeDigits == 0) {
        Warn(check, "offset %s is not a number: the offset used is %s; write whole hours or H:MM", shown, used);
    } else if (*p == ':') {
        int minuteDigits = CountDigits(p + 1);
        if (minuteDigits == 2 && p[3] == '\0') {
            // The digits are well formed here, so minutes of 0 beside digits other than "00" mean
            // that the parser did not take them, as with 5:75. A true 5:00 stays silent.
            if (minutes == 0 && (p[1] != '0' || p[2] != '0'))
                Warn(check, "offset %s has minutes of 60 or more: the offset used is %s; minutes run from 00 to 59",
                     shown, used);
        } else if (minuteDigits == 1 && p[2] == '\0') {
            // One digit can be meant two ways, so both are offered: 5:3 gives "5:30 or 5:03".
            Warn(check,
                 "offset %s has minutes of one digit: the offset used is %s; minutes take two digits, "
                 "%.*s:%c0 or %.*s:0%c",
                 shown, used, wholeDigits, whole, p[1], wholeDigits, whole, p[1]);
        } else {
            Warn(check, "offset %s is not H:MM: the offset used is %s; write whole hours or H:MM", shown, used);
        }
    } else if ((*p == '.' || *p == ',') && isdigit((unsigned char)p[1])) {
        char meant[32];
        if (DecimalAsMinutes(whole, wholeDigits, p + 1, meant, sizeof meant))
            Warn(check, "offset %s is a decimal: the offset used is %s; write %s", shown, used, meant);
        else
            Warn(check, "offset %s is a decimal: the offset used is %s; write hours and minutes as H:MM", shown, used);
    } else if (*p) {
        Warn(check, "offset %s is more than a number: the offset used is %s; write whole hours or H:MM", shown,
             used);
    }
    // This stands apart from the chain above, so a token such as -5.5 gets both warnings.
    if (ownSign)
        Warn(check, "offset %s carries a sign of its own: %s %s reads as %s; write the sign once, apart", shown,
             signToken, shown, used);
    // The hours are widened before they are negated and multiplied, so even huge values cannot
    // overflow. 23:59 gives 1439 and passes; 24 gives 1440 and is warned about.
    long long total = (hours < 0 ? -(long long)hours : hours) * 60LL + (minutes < 0 ? -minutes : minutes);
    if (total >= MINUTES_PER_DAY)
        Warn(check, "offset %s is 24 hours or more and taken modulo 24 hours: the offset used is %s", shown, used);
}

// Abbreviations and words written for a location, and what gives their daylight saving.
struct LocationMeant {
    const char* written;
    const char* code;   // a rule or country code, or null
    const char* zone;   // a zone of the tz database, or null
};
// A null code or zone means that there is none to offer, and Suggest passes over it. The searches
// go through the whole table and do not rely on its order.
static const LocationMeant kMeant[] = {
    {"EST", "US", "America/New_York"},     {"EDT", "US", "America/New_York"},
    {"CST", "US", "America/Chicago"},      {"CDT", "US", "America/Chicago"},
    {"MST", "US", "America/Denver"},       {"MDT", "US", "America/Denver"},
    {"PST", "US", "America/Los_Angeles"},  {"PDT", "US", "America/Los_Angeles"},
    {"AKST", "US", "America/Anchorage"},   {"AKDT", "US", "America/Anchorage"},
    {"HST", NULL, "Pacific/Honolulu"},     {"AST", "CA", "America/Halifax"},
    {"ADT", "CA", "America/Halifax"},      {"NST", "CA", "America/St_Johns"},
    {"NDT", "CA", "America/St_Johns"},     {"BST", "EU", "Europe/London"},
    {"WET", "EU", "Europe/Lisbon"},        {"WEST", "EU", "Europe/Lisbon"},
    {"CET", "EU", "Europe/Berlin"},        {"CEST", "EU", "Europe/Berlin"},
    {"MET", "EU", "Europe/Berlin"},        {"MEST", "EU", "Europe/Berlin"},
    {"EET", "EU", "Europe/Athens"},        {"EEST", "EU", "Europe/Athens"},
    {"MSK", NULL, "Europe/Moscow"},        {"IST", "IN", "Asia/Kolkata"},
    {"JST", "JP", "Asia/Tokyo"},           {"KST", "KR", "Asia/Seoul"},
    {"HKT", "HK", "Asia/Hong_Kong"},       {"SGT", "SG", "Asia/Singapore"},
    {"AEST", "AU", "Australia/Sydney"},    {"AEDT", "AU", "Australia/Sydney"},
    {"ACST", "AU", "Australia/Adelaide"},  {"ACDT", "AU", "Australia/Adelaide"},
    {"AWST", NULL, "Australia/Perth"},     {"NZST", "NZ", "Pacific/Auckland"},
    {"NZDT", "NZ", "Pacific/Auckland"},    {"USA", "US", NULL},
    {"America", "US", NULL},               {"Europe", "EU", NULL},
    {"UK", "EU", "Europe/London"},         {"Canada", "CA", NULL},
    {"Mexico", "MX", NULL},                {"Australia", "AU", NULL},
    {"New_Zealand", "NZ", NULL},           {"Japan", "JP", "Asia/Tokyo"},
    {"India", "IN", "Asia/Kolkata"},
};

// Locations without a rule that mean what they say: no daylight saving.
static const char* const kPlainUtc[] = {"UTC", "GMT"};

// A binary search over the half-open range from lo to hi, so kCountryCodes must be sorted by code
// as CompareNoCase orders them. An entry out of place could be missed, and its code reported as
// unknown.
static const CountryCode* FindCountry(const char* location) {
    int lo = 0, hi = kCountryCodeCount;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareNoCase(location, kCountryCodes[mid].code);
        if (c == 0) return &kCountryCodes[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return NULL;
}

// Whether the zone keeps daylight saving at some time in the year from now. Every day of it is
// looked at: a saving period can be shorter than a season (Morocco's month of Ramadan).
static bool ObservesDaylightSaving(int zone, long long now) {
    // Counting 0 to 366 covers a leap year from end to end. One look a day, at now's time of day,
    // finds any period that lasts longer than a day.
    for (int day = 0; day <= 366; ++day) {
        long offset;
        bool dst;
        TzOffsetAt(zone, now + day * 86400LL, &offset, &dst);
        if (dst) return true;
    }
    return false;
}

// Holds pointers, not copies: what they point to must last until JoinSuggestions has run.
struct Suggestions {
    int count;
    const char* text[SUGGESTIONS_MAX];
};

// Nulls, repeats and anything past SUGGESTIONS_MAX are dropped, so callers suggest their best
// guess first.
static void Suggest(Suggestions* s, const char* text) {
    if (!text || s->count == SUGGESTIONS_MAX) return;
    for (int i = 0; i < s->count; ++i)
        if (strcmp(s->text[i], text) == 0) return;
    s->text[s->count++] = text;
}

// The two-letter codes that pick a rule, found by asking the rules themselves.
static void ListRuleCodes(char codes[][3], int* count, int max) {
    *count = 0;
    // Asks about all 676 pairs, so a rule added to DstRuleForLocation shows up here without a
    // second list to keep. The codes come out in alphabetical order, and those past max are left
    // out.
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b) {
            char code[3] = {a, b, '\0'};
            if (DstRuleForLocation(code) != DST_NONE && *count < max) CopyText(codes[(*count)++], 3, code);
        }
}

// The zones whose last part is the location ("Tokyo" for Asia/Tokyo).
static void SuggestCityZones(Suggestions* s, const char* location) {
    for (int i = 0; i < TzNameCount(); ++i) {
        const char* name = TzNameAt(i);
        // The last slash counts, as some zones have three parts: America/Argentina/Buenos_Aires is
        // found by "Buenos_Aires". Names without a slash are passed over.
        const char* city = strrchr(name, '/');
        if (city && CompareNoCase(city + 1, location) == 0) Suggest(s, name);
    }
}

// "; did you mean A, B or C?", or "" for no suggestion.
static void JoinSuggestions(const Suggestions* s, char* out, size_t size) {
    out[0] = '\0';
    for (int i = 0; i < s->count; ++i) {
        // The test for the first item comes before the test for the last, so that a lone
        // suggestion, which is both, opens the question.
        AppendText(out, size, i == 0 ? "; did you mean " : i == s->count - 1 ? " or " : ", ");
        AppendText(out, size, s->text[i]);
    }
    if (s->count) AppendText(out, size, "?");
}

// The zones of an abbreviation people write for one ("EST" for America/New_York).
static void SuggestMeantZones(Suggestions* s, const char* word) {
    for (size_t i = 0; i < sizeof kMeant / sizeof kMeant[0]; ++i)
        if (CompareNoCase(word, kMeant[i].written) == 0) Suggest(s, kMeant[i].zone);
}

// Known abbreviations go first, then cities, then near spellings, since Suggest keeps no more than
// SUGGESTIONS_MAX. With nothing to suggest, out is the empty string.
void SuggestZones(const char* word, char* out, size_t size) {
    if (size == 0) return;
    Suggestions s = {0, {}};
    SuggestMeantZones(&s, word);
    SuggestCityZones(&s, word);
    // Near spellings are sought just for a word written like a zone name, with a slash in it.
    if (strchr(word, '/')) {
        int found[3];
        int n = TzNearestNames(word, found, 3);
        for (int i = 0; i < n; ++i) Suggest(&s, TzNameAt(found[i]));
    }
    JoinSuggestions(&s, out, size);
}

// The line's name tells more than a code a letter off: "Perth + 8 WA" means Australia/Perth,
// not Canada's rule, so codes a letter off are suggested only when the name names no zone.
static void CheckUnknownCode(LineCheck* check, const char* location, const char* shown, const char* name) {
    enum { RULE_CODES_MAX = 16 };
    char ruleCodes[RULE_CODES_MAX][3];
    int ruleCount;
    // Listed first because the codes serve twice: all of them are shown in the warning, and the
    // close ones become suggestions. The suggestions point into ruleCodes, which therefore has to
    // live as long as s.
    ListRuleCodes(ruleCodes, &ruleCount, RULE_CODES_MAX);
    Suggestions s = {0, {}};
    for (size_t i = 0; i < sizeof kMeant / sizeof kMeant[0]; ++i) {
        // For "EST" the first suggestions become US and America/New_York, the short code before
        // the full zone.
        if (CompareNoCase(location, kMeant[i].written) != 0) continue;
        Suggest(&s, kMeant[i].code);
        Suggest(&s, kMeant[i].zone);
    }
    SuggestCityZones(&s, location);
    // The count is kept to see whether the line's name adds a zone; if it does, the codes a letter
    // off are left out.
    int beforeName = s.count;
    SuggestCityZones(&s, name);
    if (s.count == beforeName)
        for (int i = 0; i < ruleCount; ++i)
            if (Distance(location, ruleCodes[i]) <= 1) Suggest(&s, ruleCodes[i]);
    // Four bytes a code are enough: 16 codes of two letters with 15 separators of two make 62, and
    // the terminator fits.
    char codes[RULE_CODES_MAX * 4] = "";
    for (int i = 0; i < ruleCount; ++i) {
        if (i) AppendText(codes, sizeof codes, ", ");
        AppendText(codes, sizeof codes, ruleCodes[i]);
    }
    char advice[CHECK_TEXT_SIZE / 2];
    JoinSuggestions(&s, advice, sizeof advice);
    // Without a suggestion the warning ends in general advice, so the reader always learns what to
    // write instead.
    if (!s.count)
        CopyText(advice, sizeof advice, "; write a rule code, a country code such as JP, or a zone such as Asia/Tokyo");
    Warn(check, "%s is neither a rule code (%s) nor a country code nor a zone: the zone gets no daylight saving%s",
         shown, codes, advice);
}

// A location the plugin reads as "no daylight saving" although its writer probably meant some.
static void CheckLocation(LineCheck* check, const char* name, const char* location, int tzZone, bool ahead,
                          int hours, int minutes, const char* offsetText, long long now) {
    // The kinds of location are told apart in turn, and each branch returns, so a location gets at
    // most one warning here. The order matters: a zone that was found also holds a slash, and must
    // be dealt with before the test for unknown zone names.
    char shown[CHECK_TEXT_SIZE / 4];
    EscapeControlBytes(location, shown, sizeof shown);
    if (tzZone >= 0) {
        // The line is compared with the standard offset, not the one in force, so that "- 5" with
        // America/New_York is right in July too: both sides are -18000 seconds.
        long standard = TzStandardOffsetAt(tzZone, now);
        // The line's offset in seconds, its sign applied last: + 5:30 gives 5 * 3600 + 30 * 60 =
        // 19800.
        long long line = (ahead ? 1 : -1) * ((long long)hours * 3600 + minutes * 60);
        if (line == standard) return;
        char zoneOffset[32];
        FormatZoneOffset(standard, zoneOffset, sizeof zoneOffset);
        Warn(check, "%s %s is not the standard offset of %s today, %s; the zone's time is shown", ahead ? "+" : "-",
             offsetText, shown, zoneOffset);
        return;
    }
    // A slash shows that a zone was meant, so near zone names help here and rule codes would not.
    if (strchr(location, '/')) {
        char nearest[CHECK_TEXT_SIZE / 2] = "";
        int found[3];
        int n = TzNearestNames(location, found, 3);
        for (int i = 0; i < n; ++i) {
            AppendText(nearest, sizeof nearest, i == 0 ? "; nearest: " : ", ");
            AppendText(nearest, sizeof nearest, TzNameAt(found[i]));
        }
        Warn(check, "%s names no zone of the tz database; the line's offset is used, without daylight saving%s",
             shown, nearest);
        return;
    }
    if (!location[0]) {
        Warn(check, "the location is empty (\"\"): the zone gets no daylight saving; write a rule code, a country "
                    "code such as JP, or a zone such as Asia/Tokyo");
        return;
    }
    // The location picks a rule, so the zone gets its daylight saving and there is nothing to warn
    // about.
    if (DstRuleForLocation(location) != DST_NONE) return;
    for (size_t i = 0; i < sizeof kPlainUtc / sizeof kPlainUtc[0]; ++i)
        if (CompareNoCase(location, kPlainUtc[i]) == 0) return;
    const CountryCode* country = FindCountry(location);
    if (!country) {
        CheckUnknownCode(check, location, shown, name);
        return;
    }
    // An entry without a zone name gives -1, and so does a name TzFindZone does not know, as the
    // test below takes it; the country's clocks cannot be judged then, and no warning is given.
    int zone = country->zone[0] ? TzFindZone(country->zone) : -1;
    // A country whose clocks do not change is shown rightly without a rule, so it gets no warning.
    if (zone >= 0 && ObservesDaylightSaving(zone, now))
        Warn(check,
             "%s is a country code without a rule: the zone gets no daylight saving, though its country's "
             "clocks change; write a rule code or its zone, such as %s",
             shown, country->zone);
}

// "New York - 5 US" read without its quotes: the name's first word, then the rest shifted.
// Gives true (and warns) when a later word is a sign, as a name with blanks makes it.
static bool CheckNameWithBlanks(LineCheck* check, const char* const tokens[5], const char* remainder, bool ahead,
                                int hours, int minutes) {
    enum { WORDS_MAX = 16 };
    // The words point into the tokens and the remainder. Those in the remainder have no terminator
    // of their own, which is why the lengths are kept beside them.
    const char* words[WORDS_MAX];
    size_t lengths[WORDS_MAX];
    int count = 0;
    // Token 0, the keyword, is left out. For "New York - 5 US" the tokens give New, York, - and 5,
    // and the remainder adds US.
    for (int i = 1; i < 5; ++i) words[count] = tokens[i], lengths[count++] = strlen(tokens[i]);
    for (const char* p = remainder; *p && count < WORDS_MAX;) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        words[count] = p;
        while (*p && !IsBlank(*p)) ++p;
        lengths[count] = (size_t)(p - words[count]);
        ++count;
    }
    int sign = -1;
    // The search starts at the third word: the first begins the name, and the caller has already
    // seen that the second is no sign. In "New York - 5 US" it stops at index 2, so the words
    // before it make up the name.
    for (int i = 2; i < count && sign < 0; ++i)
        if (lengths[i] == 1 && (words[i][0] == '+' || words[i][0] == '-')) sign = i;
    // No sign further on means that the name is not the trouble; the caller then goes on with its
    // usual checks.
    if (sign < 0) return false;
    char written[CHECK_TEXT_SIZE / 4] = "", meant[CHECK_TEXT_SIZE / 4] = "";
    for (int i = 0; i < sign; ++i) {
        char word[CHECK_TEXT_SIZE / 4];
        snprintf(word, sizeof word, "%.*s", (int)lengths[i], words[i]);
        AppendText(written, sizeof written, i ? " " : "");
        AppendText(written, sizeof written, word);
        // Both texts grow from the same words, "New York" as written and "New_York" as advised.
        AppendText(meant, sizeof meant, i ? "_" : "");
        AppendText(meant, sizeof meant, word);
    }
    char writtenShown[CHECK_TEXT_SIZE / 4], meantShown[CHECK_TEXT_SIZE / 4], name[CHECK_TEXT_SIZE / 8],
        location[CHECK_TEXT_SIZE / 8], used[32];
    EscapeControlBytes(written, writtenShown, sizeof writtenShown);
    EscapeControlBytes(meant, meantShown, sizeof meantShown);
    EscapeControlBytes(tokens[1], name, sizeof name);
    EscapeControlBytes(tokens[4], location, sizeof location);
    FormatUtc(UsedMinutes(ahead, hours, minutes), used, sizeof used);
    Warn(check, "\"%s\" reads as the name \"%s\" at %s with location \"%s\": names have no blanks, write %s",
         writtenShown, name, used, location, meantShown);
    // True tells the caller to stop, since the parts it would check next are shifted and would
    // raise misleading warnings.
    return true;
}

static bool IsKeyword(const char* token) { return CompareNoCase(token, "*WorldTime") == 0; }

// Index of the token whose opening quote the tokenizer finds no close for, or -1. The scan is
// the tokenizer's own: blanks between tokens, a token that starts with a quote ends at the next.
static int UnclosedQuoteToken(const char* line) {
    const char* p = line;
    for (int i = 0; i < 5; ++i) {
        while (IsBlank(*p)) ++p;
        // The line ended before five tokens with no quote left open.
        if (!*p) return -1;
        if (*p == '"') {
            const char* close = strchr(p + 1, '"');
            if (!close) return i;
            // The scan goes on right after the closing quote, so the next token may follow it
            // without a blank.
            p = close + 1;
        } else {
            while (*p && !IsBlank(*p)) ++p;
        }
    }
    return -1;
}

// A blank-free name suggested for one with blanks: blanks at its ends dropped, others as "_".
static void NameWithoutBlanks(const char* name, char* out, size_t size) {
    size_t used = 0;
    // A run of blanks is only noted, and its "_" is written when another character follows. So "
    // New  York " becomes "New_York", with one underscore inside and none at the ends.
    bool pending = false;
    // Each round may write an underscore and a character, and the terminator must still fit after
    // them.
    for (const char* p = name; *p && used + 2 < size; ++p) {
        if (IsBlank(*p)) {
            pending = used > 0;
            continue;
        }
        if (pending) out[used++] = '_';
        pending = false;
        out[used++] = *p;
    }
    out[used] = '\0';
}

// The first place in text where part begins, case ignored; null when there is none.
static const char* FindNoCase(const char* text, const char* part) {
    for (; *text; ++text) {
        // The comparison cannot run past the text: its terminator differs from any character of
        // part still to be matched, and that ends the loop.
        size_t i = 0;
        while (part[i] && Fold(text[i]) == Fold(part[i])) ++i;
        if (!part[i]) return text;
    }
    return NULL;
}

// The plugin reads nothing after the location; a comment there, after "!", is meant so.
static void CheckRestOfLine(LineCheck* check, const char* location, const char* remainder) {
    const char* rest = remainder + strspn(remainder, " \t");
    char lost[CHECK_TEXT_SIZE / 2], shown[CHECK_TEXT_SIZE / 2];
    // A lost line break can glue the next keyword to the location: in "- 5 US*WorldTime Tokyo + 9
    // JP" the location is "US*WorldTime" and the rest "Tokyo + 9 JP".
    const char* inLocation = FindNoCase(location, "*WorldTime");
    const char* inRest = FindNoCase(rest, "*WorldTime");
    if (inLocation || inRest) {
        // The location comes first on the line, so a keyword there starts the lost part, and the
        // rest is joined to it with a blank: "*WorldTime Tokyo + 9 JP". The "US" before it is not
        // shown as lost.
        if (inLocation)
            snprintf(lost, sizeof lost, "%s%s%s", inLocation, *rest ? " " : "", rest);
        else
            CopyText(lost, sizeof lost, inRest);
        EscapeControlBytes(lost, shown, sizeof shown);
        Warn(check, "two zone lines run together: the plugin takes the first zone only, and %s is lost; put each "
                    "zone on a line of its own", shown);
    } else if (*rest && *rest != '!') {
        EscapeControlBytes(rest, shown, sizeof shown);
        Warn(check, "the words after the location are not read: %s; a zone line ends at its location, and a "
                    "comment after it starts with !", shown);
    }
}

// The causes are tried from the start of the line: comment, keyword, number of parts, name. So the
// verdict names the first thing to mend, not what follows from it.
static void CheckNotAccepted(const char* line, int tokenCount, const char* const tokens[5],
                             ListLineVerdict verdict, LineCheck* check) {
    char shown[CHECK_TEXT_SIZE / 2];
    // Skipped is the default, for lines meant as zones. The two branches for other lines change it
    // to ignored.
    check->outcome = OUTCOME_SKIPPED;
    if (line[0] == '!') {
        check->outcome = OUTCOME_IGNORED;
        Say(check->verdict, "ignored: a comment");
        return;
    }
    // A blank after the star breaks the keyword in two: meant as a zone line all the same.
    if (strcmp(tokens[0], "*") == 0 && tokenCount > 1 && Distance(tokens[1], "WorldTime") <= 2) {
        EscapeControlBytes(tokens[1], shown, sizeof shown);
        Say(check->verdict, "skipped: * %s: the keyword is one word, write *WorldTime", shown);
        return;
    }
    if (!IsKeyword(tokens[0])) {
        EscapeControlBytes(tokens[0], shown, sizeof shown);
        // Room for the keyword's ten characters and a terminator, so start is the token cut to
        // that length. "*WorldTimeTokyo" is five edits away and no misspelling, but its start is
        // the keyword, and what follows, "Tokyo", is shown apart. The keyword has no control
        // bytes, so its length is the same in the escaped text.
        char start[sizeof "*WorldTime"];
        CopyText(start, sizeof start, tokens[0]);
        if (Distance(tokens[0], "*WorldTime") <= 2)
            Say(check->verdict, "skipped: %s is not the keyword: write *WorldTime", shown);
        else if (IsKeyword(start))
            Say(check->verdict, "skipped: %s: the keyword stands alone, write *WorldTime %s", shown,
                shown + strlen(start));
        else {
            check->outcome = OUTCOME_IGNORED;
            Say(check->verdict, "ignored: no zone line (a zone line starts with *WorldTime, a comment with !)");
        }
        return;
    }
    if (verdict == LINE_TOO_FEW_TOKENS) {
        // An open quote is looked for first because it explains the missing parts: it takes the
        // rest of the line into one token.
        int open = UnclosedQuoteToken(line);
        bool gluedSign = false;
        // Finds a sign written against its number: "*WorldTime Tokyo +9 JP" has four parts, and
        // "+9" is the cause. The loop ends at tokenCount, so no token beyond those found is read.
        for (int i = 1; i < tokenCount; ++i)
            gluedSign |= (tokens[i][0] == '+' || tokens[i][0] == '-') && isdigit((unsigned char)tokens[i][1]);
        if (open >= 0) {
            EscapeControlBytes(tokens[open], shown, sizeof shown);
            Say(check->verdict, "skipped: the quote before %s is never closed, so the rest of the line is one part",
                shown);
        } else if (gluedSign) {
            Say(check->verdict, "skipped: %d parts of 5: the sign stands alone, write + 1 rather than +1",
                tokenCount);
        } else {
            Say(check->verdict, "skipped: %d part%s of 5: a zone line is *WorldTime NAME SIGN HOURS LOCATION",
                tokenCount, tokenCount == 1 ? "" : "s");
        }
    } else if (verdict == LINE_NAME_WITH_BLANK) {
        char meant[CHECK_TEXT_SIZE / 4], meantShown[CHECK_TEXT_SIZE / 4];
        EscapeControlBytes(tokens[1], shown, sizeof shown);
        // The blanks are replaced in the raw name and the result is escaped afterwards. The other
        // way round, a tab would already be the two characters \t and would no longer count as a
        // blank.
        NameWithoutBlanks(tokens[1], meant, sizeof meant);
        EscapeControlBytes(meant, meantShown, sizeof meantShown);
        Say(check->verdict, "skipped: the name \"%s\" has a blank: names have no blanks, write %s", shown,
            meantShown);
    } else if (verdict == LINE_EMPTY_NAME) {
        Say(check->verdict, "skipped: an empty name: give the zone a name");
    } else {
        Say(check->verdict, "skipped: %s", ListLineVerdictText(verdict));
    }
}

// The line stays accepted whatever is found here; the checks add warnings and do not touch the
// outcome. They look at the sign before the offset and the location, since a misplaced sign makes
// the others meaningless.
static void CheckAccepted(const char* line, const char* const tokens[5], const char* remainder, long long now,
                          LineCheck* check) {
    check->outcome = OUTCOME_ACCEPTED;
    // Anything other than a plain "+" counts as minus, in the verdict and in all the sums below.
    bool ahead = strcmp(tokens[2], "+") == 0;
    int hours, minutes;
    ParseOffset(tokens[3], &hours, &minutes);
    char name[CHECK_TEXT_SIZE / 4], location[CHECK_TEXT_SIZE / 4], offset[32];
    EscapeControlBytes(tokens[1], name, sizeof name);
    EscapeControlBytes(tokens[4], location, sizeof location);
    FormatOffset(hours, minutes, offset, sizeof offset);
    Say(check->verdict, "accepted %s %s %s %s", name, ahead ? "+" : "-", offset, location);
    // A sign that is none is most often a name with blanks. One warning then covers the whole
    // line; only when no later word is a sign do the checks below run.
    if (!IsSign(tokens[2]) && CheckNameWithBlanks(check, tokens, remainder, ahead, hours, minutes)) return;
    if (HasControlBytes(tokens[1]))
        Warn(check, "the name holds control bytes (shown escaped here), which show as boxes or not at all");
    int open = UnclosedQuoteToken(line);
    if (open >= 0) {
        char shown[CHECK_TEXT_SIZE / 4];
        EscapeControlBytes(tokens[open], shown, sizeof shown);
        Warn(check, "the quote before %s is never closed", shown);
    }
    if (!IsSign(tokens[2])) {
        char sign[CHECK_TEXT_SIZE / 8];
        EscapeControlBytes(tokens[2], sign, sizeof sign);
        Warn(check, "the sign %s is neither + nor -: read as - (west of UTC)", sign);
    }
    int zone = ZoneForLocation(tokens[4]);
    // With a tz zone the zone's own time is shown, so the way the offset is written is not judged;
    // CheckLocation still compares its value with the zone's.
    if (zone < 0) CheckOffset(check, tokens[3], ahead ? "+" : "-", ahead, hours, minutes);
    CheckLocation(check, tokens[1], tokens[4], zone, ahead, hours, minutes, offset, now);
    CheckRestOfLine(check, tokens[4], remainder);
}

void CheckListLine(const char* line, int tokenCount, const char* const tokens[5], const char* remainder,
                   long long now, LineCheck* check) {
    // Resetting here lets a caller use one LineCheck for line after line. Texts of earlier
    // warnings stay in the array, so nothing at or past warningCount may be read.
    check->warningCount = 0;
    check->verdict[0] = '\0';
    ListLineVerdict verdict = ClassifyListLine(tokenCount, tokens);
    if (verdict == LINE_ACCEPTED)
        CheckAccepted(line, tokens, remainder, now, check);
    else
        CheckNotAccepted(line, tokenCount, tokens, verdict, check);
}

// The zones' names by ZoneNameHash, open addressing: more than twice as many slots as a list has zones.
enum { NAME_SLOTS = 32768 };   // a power of two
struct NameSlot {
    // Compared before the names, so that most strangers met while probing cost no string
    // comparison.
    unsigned long long hash;
    int lineNumber;   // 0: an empty slot
    char* name;       // the name, then the whole line, in one allocation
};

// Lives through the check of one whole list: the bounds add up from line to line, and the slots
// remember each name's first zone.
struct ListCheckState {
    ListBounds bounds;
    NameSlot slots[NAME_SLOTS];
};

ListCheckState* StartListCheck() {
    // FindName stops at a fitting name or an empty slot. At least half of the slots stay empty, so
    // it always comes to an end.
    static_assert(NAME_SLOTS >= 2 * MAX_LIST_ZONES, "room for every zone's name");
    // Zeroed memory is the starting state: each line number of 0 marks an empty slot, and each
    // name is null. The result is null when memory runs out, and CheckDeliveredLine does not test
    // for that, so the caller has to.
    return (ListCheckState*)calloc(1, sizeof(ListCheckState));
}

void EndListCheck(ListCheckState* state) {
    if (!state) return;
    // Empty slots hold null, which free accepts. Each name shares its allocation with its line, so
    // one call releases both.
    for (NameSlot& slot : state->slots) free(slot.name);
    free(state);
}

// The slot of the earliest zone whose name is this one but for case, or the empty slot where
// it would go.
static NameSlot* FindName(ListCheckState* state, const char* name, unsigned long long hash) {
    // The mask keeps the low 15 bits, which is the remainder by NAME_SLOTS because that is a power
    // of two. A taken slot sends the search to the next one, from 32767 round to 0.
    size_t at = (size_t)(hash & (NAME_SLOTS - 1));
    while (state->slots[at].lineNumber &&
           !(state->slots[at].hash == hash && SameZoneName(state->slots[at].name, name)))
        at = (at + 1) & (NAME_SLOTS - 1);
    return &state->slots[at];
}

// Only the first zone of a name can be chosen: FindEntry stops there.
static void CheckNameTaken(ListCheckState* state, int lineNumber, const char* line, const char* name,
                           LineCheck* check) {
    // The hash must ignore case just as SameZoneName does, or names that differ in case would
    // start from different slots and not meet.
    unsigned long long hash = ZoneNameHash(name);
    NameSlot* slot = FindName(state, name, hash);
    // An empty slot means the first zone of this name: it is stored and needs no warning. Later
    // ones are not stored, so a third zone of the name is also told the first one's line.
    if (!slot->lineNumber) {
        size_t nameSize = strlen(name) + 1, lineSize = strlen(line) + 1;
        slot->name = (char*)malloc(nameSize + lineSize);
        // The line number is still 0 at this point, so the slot goes on counting as empty.
        if (!slot->name) return;   // out of memory: this name is not looked for again
        memcpy(slot->name, name, nameSize);
        memcpy(slot->name + nameSize, line, lineSize);
        slot->hash = hash;
        slot->lineNumber = lineNumber;
        return;
    }
    // The stored line begins right after the name's terminator.
    const char* earlierLine = slot->name + strlen(slot->name) + 1;
    char shown[CHECK_TEXT_SIZE / 4], earlier[CHECK_TEXT_SIZE / 4];
    EscapeControlBytes(name, shown, sizeof shown);
    EscapeControlBytes(slot->name, earlier, sizeof earlier);
    static const char kChosen[] =
        "both are shown, but \"ChangeTo\", the menu and the remembered zone always choose line %d's";
    // An array rather than a pointer lets sizeof measure the sentence; the 16 bytes more hold any
    // int that takes the place of %d.
    char chosen[sizeof kChosen + 16];
    snprintf(chosen, sizeof chosen, kChosen, slot->lineNumber);
    // From the closest likeness to the loosest: the whole line is the same, then the name letter
    // for letter, and what is left differs in case alone.
    if (strcmp(earlierLine, line) == 0)
        Warn(check, "a copy of line %d: %s; delete one", slot->lineNumber, chosen);
    else if (strcmp(slot->name, name) == 0)
        Warn(check, "the name %s is line %d's too: %s; give each zone a name of its own", shown, slot->lineNumber,
             chosen);
    else
        Warn(check, "the name %s is line %d's %s but for case, and names are matched without case: %s; give each "
                    "zone a name of its own",
             shown, slot->lineNumber, earlier, chosen);
}

// To be called for the lines in their order, since the bounds and the earliest zone of a name
// depend on what came before. Line numbers start at 1, because 0 marks an empty slot.
bool CheckDeliveredLine(ListCheckState* state, int lineNumber, const char* line, int tokenCount,
                        const char* const tokens[5], const char* remainder, long long now, LineCheck* check) {
    // Counted before the line is judged, so comments and skipped lines use up the bound as well.
    if (!TakeListLine(&state->bounds, strlen(line))) {
        check->outcome = OUTCOME_SKIPPED;
        check->warningCount = 0;
        Say(check->verdict,
            "skipped: the plugin reads a list up to %lu MiB (each line and its line end counted, blank lines not): "
            "neither this line nor any after it is read",
            kMaxListBytes / (1024 * 1024));
        // False tells the caller to stop: no later line would be read either.
        return false;
    }
    CheckListLine(line, tokenCount, tokens, remainder, now, check);
    // Lines that are not accepted take neither a zone's place nor a name.
    if (check->outcome != OUTCOME_ACCEPTED) return true;
    if (!TakeListZone(&state->bounds)) {
        // Replaces the accepted verdict that CheckListLine has just given, and drops its warnings,
        // as they concern a zone that will not be shown.
        check->outcome = OUTCOME_SKIPPED;
        check->warningCount = 0;
        Say(check->verdict, "skipped: a list holds at most %d zones, and this would be one more",
            (int)MAX_LIST_ZONES);
        // Still true, unlike at the size bound: the lines after this one are read and get verdicts
        // of their own.
        return true;
    }
    // Comes last so that a zone beyond the limit does not take a name. Its warning joins those
    // CheckListLine gave, and is dropped if they have filled the array.
    CheckNameTaken(state, lineNumber, line, tokens[1], check);
    return true;
}
