// zonaro-cli's argument reading: options anywhere, ISO 8601 instants, the viewer's zone.
#include "tools/zonaro-cli/cli_args.h"

#include "clock/civil_date.h"
#include "tools/zonaro-cli/cli_platform.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <time.h>

namespace {

// Seconds since 1970 for a UTC calendar time: 1970-01-02 01:00:00 gives ((1 * 24 + 1) * 60 + 0) *
// 60 = 90000. The fields are neither checked nor normalised here, so the rows have to pass real
// dates.
long long Utc(int y, int mo, int d, int h, int mi, int s) {
    // The factor 60LL makes the last product a long long, so seconds past the signed 32-bit range
    // are not lost.
    return ((DaysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * 60LL + s;
}

// true marks an option that takes a value, false a bare flag. ParseArguments gets no count, so the
// entry with the NULL name has to stay last. Help is not listed, yet the rows expect -h and --help
// to be recognised.
const CliOption kOptions[] = {{"--at", true}, {"--here", true}, {"--12h", false}, {NULL, false}};

// What follows an option that takes a value is that value even with a leading minus, as in --here
// -3:30, while -5 standing alone is positional. After --, even --12h and -h are positional. An
// equals sign may carry the value, but a flag given one is refused.
TEST(CliArguments, OptionsStandBeforeOrAfterTheArguments) {
    const struct {
        // The arguments alone, with no program name in front: the first element already counts as
        // an argument.
        std::vector<const char*> argv;
        bool ok;
        std::string positional;  // joined by "|"
        // NULL where --at was not given. Refused rows carry fillers here and in the other result
        // fields, which are not compared.
        const char* at;
        bool twelveHour;
        bool help;
        const char* problem;
    } rows[] = {
        {{"a.ini", "--at", "2026-07-01T12:00Z"}, true, "a.ini", "2026-07-01T12:00Z", false, false, ""},
        {{"--at", "2026-07-01T12:00Z", "a.ini", "--12h"}, true, "a.ini", "2026-07-01T12:00Z", true, false, ""},
        {{"--at=now", "a.ini", "Asia/Tokyo"}, true, "a.ini|Asia/Tokyo", "now", false, false, ""},
        {{"--at", "1", "--at", "2"}, true, "", "2", false, false, ""},  // the last one wins
        {{"--here", "-3:30", "b.ini"}, true, "b.ini", NULL, false, false, ""},
        {{"-5", "-", "x"}, true, "-5|-|x", NULL, false, false, ""},
        {{"--", "--12h", "-h"}, true, "--12h|-h", NULL, false, false, ""},
        {{"a.ini", "-h"}, true, "a.ini", NULL, false, true, ""},
        {{"--help", "--at", "x"}, true, "", "x", false, true, ""},
        {{"a.ini", "--24h"}, false, "", NULL, false, false, "unknown option: --24h"},
        {{"-s", "a.ini"}, false, "", NULL, false, false, "unknown option: -s"},
        {{"--at=1", "--atx=2"}, false, "", NULL, false, false, "unknown option: --atx"},
        {{"a.ini", "--at"}, false, "", NULL, false, false, "--at needs a value"},
        {{"--12h=yes"}, false, "", NULL, false, false, "--12h takes no value: --12h=yes"},
    };
    for (const auto& row : rows) {
        std::string shown;
        for (const char* a : row.argv) shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        ParsedArguments parsed;
        // Starts empty because accepted rows compare it with an empty text too.
        char problem[CLI_PROBLEM_SIZE] = "";
        // A wrong return value ends the whole test here, since the checks below would then read a
        // result that does not belong to the row.
        ASSERT_EQ(ParseArguments((int)row.argv.size(), row.argv.data(), kOptions, &parsed, problem, sizeof problem),
                  row.ok);
        EXPECT_STREQ(problem, row.problem);
        if (!row.ok) continue;
        std::string positional;
        // The bar goes before every argument but the first, so a.ini and Asia/Tokyo become
        // "a.ini|Asia/Tokyo". One comparison then covers count, order and text.
        for (int i = 0; i < parsed.positionalCount; ++i) positional += (i ? "|" : "") + std::string(parsed.positional[i]);
        EXPECT_EQ(positional, row.positional);
        const char* at = OptionValue(&parsed, "--at");
        // Both sides become std::string, with "(none)" for NULL, because building a std::string
        // from a null pointer is undefined.
        EXPECT_EQ(at ? std::string(at) : "(none)", row.at ? std::string(row.at) : "(none)");
        // A flag has no text to compare: a non-NULL result alone says it was given.
        EXPECT_EQ(OptionValue(&parsed, "--12h") != NULL, row.twelveHour);
        EXPECT_EQ(parsed.help, row.help);
    }
}

TEST(CliArguments, TooManyArgumentsAreRefusedNotCut) {
    // One element more than the limit. The first call passes only CLI_ARGUMENTS_MAX of them and
    // must succeed; the second passes the whole array and must fail, so the limit itself is still
    // allowed.
    std::vector<const char*> argv(CLI_ARGUMENTS_MAX + 1, "x");
    ParsedArguments parsed;
    char problem[CLI_PROBLEM_SIZE] = "";
    EXPECT_TRUE(ParseArguments(CLI_ARGUMENTS_MAX, argv.data(), kOptions, &parsed, problem, sizeof problem));
    EXPECT_FALSE(ParseArguments((int)argv.size(), argv.data(), kOptions, &parsed, problem, sizeof problem));
    EXPECT_NE(std::string(problem).find("more than"), std::string::npos);
}

// The offset is taken off the written time: 14:30+02:00 is 12:30 UTC, and 00:15-05:30 is 05:45.
// The 1970 limit applies after that, so 1970-01-01T00:30+01:00, which is 23:30 UTC the day before,
// is refused. Fractions are dropped, not rounded. A date alone means midnight UTC, but a time
// without a zone is invalid.
TEST(CliArguments, Iso8601Instants) {
    // A fixed clock, handed to ParseInstant, keeps the "now" rows repeatable. No other row expects
    // this second.
    const long long now = Utc(2027, 1, 2, 15, 4, 26);
    const struct {
        const char* text;
        InstantResult result;
        // Compared only when the result is INSTANT_OK; the zeros of refused rows are fillers.
        long long second;
    } rows[] = {
        {"2026-07-01T12:00Z", INSTANT_OK, Utc(2026, 7, 1, 12, 0, 0)},
        {"2026-07-01T12:00:59Z", INSTANT_OK, Utc(2026, 7, 1, 12, 0, 59)},
        {"2026-07-01T12:00:59.999Z", INSTANT_OK, Utc(2026, 7, 1, 12, 0, 59)},
        {"2026-07-01T12:00:59,5Z", INSTANT_OK, Utc(2026, 7, 1, 12, 0, 59)},
        {"2026-07-01T14:30+02:00", INSTANT_OK, Utc(2026, 7, 1, 12, 30, 0)},
        {"2026-07-01T14:30+0200", INSTANT_OK, Utc(2026, 7, 1, 12, 30, 0)},
        {"2026-07-01T14:30+02", INSTANT_OK, Utc(2026, 7, 1, 12, 30, 0)},
        {"2026-07-01T00:15-05:30", INSTANT_OK, Utc(2026, 7, 1, 5, 45, 0)},
        {"2026-12-31T23:00-02:00", INSTANT_OK, Utc(2027, 1, 1, 1, 0, 0)},
        {"2026-07-01T12:00:00+00:00", INSTANT_OK, Utc(2026, 7, 1, 12, 0, 0)},
        {"2026-07-01t12:00z", INSTANT_OK, Utc(2026, 7, 1, 12, 0, 0)},
        {"2026-07-01", INSTANT_OK, Utc(2026, 7, 1, 0, 0, 0)},
        {"2028-02-29", INSTANT_OK, Utc(2028, 2, 29, 0, 0, 0)},
        {"1970-01-01T00:00Z", INSTANT_OK, 0},
        {"now", INSTANT_OK, now},
        {"NOW", INSTANT_OK, now},
        {"1969-12-31T23:59:59Z", INSTANT_BEFORE_1970, 0},
        {"1970-01-01T00:30+01:00", INSTANT_BEFORE_1970, 0},
        {"1965-07-01", INSTANT_BEFORE_1970, 0},
        {"2026-07-01T12:00", INSTANT_INVALID, 0},  // whose 12:00?
        {"2026-07-01T12Z", INSTANT_INVALID, 0},
        {"2026-07-01T12:0Z", INSTANT_INVALID, 0},
        {"2026-07-01 12:00Z", INSTANT_INVALID, 0},
        {"2026-07-01T24:00Z", INSTANT_INVALID, 0},
        {"2026-07-01T12:60Z", INSTANT_INVALID, 0},
        {"2026-07-01T12:00:60Z", INSTANT_INVALID, 0},
        {"2026-07-01T12:00:00.Z", INSTANT_INVALID, 0},
        {"2026-07-01T12:00+2", INSTANT_INVALID, 0},
        {"2026-07-01T12:00+02:", INSTANT_INVALID, 0},
        {"2026-07-01T12:00+02:0", INSTANT_INVALID, 0},
        {"2026-07-01T12:00+24:00", INSTANT_INVALID, 0},
        {"2026-07-01T12:00+02:60", INSTANT_INVALID, 0},
        {"2026-07-01T12:00Zx", INSTANT_INVALID, 0},
        {"2026-02-29", INSTANT_INVALID, 0},
        {"2026-04-31", INSTANT_INVALID, 0},
        {"2026-13-01", INSTANT_INVALID, 0},
        {"2026-00-10", INSTANT_INVALID, 0},
        {"2026-7-1", INSTANT_INVALID, 0},
        {"2026-07-01x", INSTANT_INVALID, 0},
        {"20260701", INSTANT_INVALID, 0},
        {"", INSTANT_INVALID, 0},
        {"nowish", INSTANT_INVALID, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // No row expects a negative second, so a parser that reports success without storing a
        // value is caught.
        long long second = -12345;
        EXPECT_EQ(ParseInstant(row.text, now, &second), row.result);
        if (row.result == INSTANT_OK) {
            EXPECT_EQ(second, row.second);
        }
    }
    // Left unset on purpose of the checks below: both calls are refusals, and each has to write
    // its own message.
    char problem[CLI_PROBLEM_SIZE];
    long long second;
    // ParseInstantOption returns the same kinds of result as ParseInstant and adds a message
    // naming the option and the text as typed. The expected examples come from kInstantExamples,
    // so they can change without touching this test.
    ASSERT_EQ(ParseInstantOption("--at", "2026-07-01T12:00", now, &second, problem, sizeof problem), INSTANT_INVALID);
    EXPECT_EQ(std::string(problem), std::string("invalid --at 2026-07-01T12:00: write an ISO 8601 instant such as ") +
                                        kInstantExamples);
    // A well-formed date that is too early gets its own message instead of the one about the
    // format.
    ASSERT_EQ(ParseInstantOption("--at", "1969-07-20", now, &second, problem, sizeof problem), INSTANT_BEFORE_1970);
    EXPECT_STREQ(problem, "--at before 1970 is refused: the zone table starts in 1970: 1969-07-20");
}

TEST(CliArguments, BreakDownMatchesTheCLibrary) {
    // The last two values exceed a signed 32-bit count, so arithmetic narrowed to 32 bits would
    // show here.
    for (long long second : {0LL, 951782400LL, 1782995400LL, 4102444799LL, 253402300799LL}) {
        SCOPED_TRACE(second);
        struct tm ours;
        BreakDownUtc(second, &ours);
        time_t t = (time_t)second;
        struct tm theirs;
        // gmtime_r returns null when it fails and theirs would then hold nothing to compare, so
        // the test stops.
        ASSERT_NE(gmtime_r(&t, &theirs), nullptr);
        EXPECT_EQ(ours.tm_year, theirs.tm_year);
        EXPECT_EQ(ours.tm_mon, theirs.tm_mon);
        EXPECT_EQ(ours.tm_mday, theirs.tm_mday);
        EXPECT_EQ(ours.tm_hour, theirs.tm_hour);
        EXPECT_EQ(ours.tm_min, theirs.tm_min);
        EXPECT_EQ(ours.tm_sec, theirs.tm_sec);
        EXPECT_EQ(ours.tm_wday, theirs.tm_wday);
        EXPECT_EQ(ours.tm_yday, theirs.tm_yday);
    }
}

TEST(CliArguments, TheViewersZoneFromHere) {
    // One instant on each side of the year, so that daylight saving shows. Lord Howe is the odd
    // case: summer time falls in January and adds half an hour, 37800 to 39600 seconds.
    const long long summer = Utc(2026, 7, 1, 12, 0, 0), winter = Utc(2026, 1, 15, 12, 0, 0);
    const struct {
        const char* text;
        bool ok;
        // Seconds east of UTC, negative to the west: -3:30 is -(3 * 3600 + 30 * 60) = -12600.
        long summerOffset, winterOffset;
        // A zone name is repeated as typed, europe/paris included, while a bare offset is
        // rewritten: +0530 becomes UTC+5:30 and -0 becomes UTC.
        const char* seenInSummer;
    } rows[] = {
        {"America/New_York", true, -4 * 3600, -5 * 3600, "Seen from America/New_York, UTC-4 (--here)"},
        {"europe/paris", true, 2 * 3600, 3600, "Seen from europe/paris, UTC+2 (--here)"},
        {"Asia/Kathmandu", true, 20700, 20700, "Seen from Asia/Kathmandu, UTC+5:45 (--here)"},
        {"Australia/Lord_Howe", true, 37800, 39600, "Seen from Australia/Lord_Howe, UTC+10:30 (--here)"},
        {"+1", true, 3600, 3600, "Seen from UTC+1 (--here)"},
        {"1", true, 3600, 3600, "Seen from UTC+1 (--here)"},
        {"-3:30", true, -12600, -12600, "Seen from UTC-3:30 (--here)"},
        {"+14", true, 50400, 50400, "Seen from UTC+14 (--here)"},
        {"-0", true, 0, 0, "Seen from UTC (--here)"},
        {"UTC", true, 0, 0, "Seen from UTC (--here)"},
        {"gmt", true, 0, 0, "Seen from UTC (--here)"},
        {"Utc-2", true, -7200, -7200, "Seen from UTC-2 (--here)"},
        {"UTC+5:30", true, 19800, 19800, "Seen from UTC+5:30 (--here)"},
        {"GMT-8", true, -28800, -28800, "Seen from UTC-8 (--here)"},
        {"+0530", true, 19800, 19800, "Seen from UTC+5:30 (--here)"},
        {"-09:30", true, -34200, -34200, "Seen from UTC-9:30 (--here)"},
        {"UTC-0345", true, -13500, -13500, "Seen from UTC-3:45 (--here)"},
        {"+053", false, 0, 0, NULL},
        {"+05300", false, 0, 0, NULL},
        {"+5:300", false, 0, 0, NULL},
        {"UTC5", false, 0, 0, NULL},
        {"+24", false, 0, 0, NULL},
        {"-3:5", false, 0, 0, NULL},
        {"+1:60", false, 0, 0, NULL},
        {"+1h", false, 0, 0, NULL},
        {"Paris", false, 0, 0, NULL},
        {"America/New_Yrok", false, 0, 0, NULL},
        {"", false, 0, 0, NULL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ViewerZone viewer;
        char problem[CLI_PROBLEM_SIZE] = "";
        ASSERT_EQ(ParseViewerZone(row.text, &viewer, problem, sizeof problem), row.ok);
        if (!row.ok) {
            // Position 0 means the message begins with this prefix. The reason after the colon is
            // left open, and the full message is printed on failure.
            EXPECT_EQ(std::string(problem).find(std::string("invalid --here ") + row.text + ": "), 0u) << problem;
            continue;
        }
        // The same viewer is asked at two instants, so it has to keep the zone and not one offset
        // worked out while parsing.
        EXPECT_EQ(ViewerOffsetAt(&viewer, summer), row.summerOffset);
        EXPECT_EQ(ViewerOffsetAt(&viewer, winter), row.winterOffset);
        char seen[CLI_PROBLEM_SIZE];
        DescribeViewer(&viewer, summer, seen, sizeof seen);
        EXPECT_STREQ(seen, row.seenInSummer);
    }
    ViewerZone viewer;
    char problem[CLI_PROBLEM_SIZE];
    // A refused name brings a suggestion, both for a city without its region and for swapped
    // letters.
    ASSERT_FALSE(ParseViewerZone("Paris", &viewer, problem, sizeof problem));
    EXPECT_NE(std::string(problem).find("did you mean Europe/Paris?"), std::string::npos) << problem;
    ASSERT_FALSE(ParseViewerZone("America/New_Yrok", &viewer, problem, sizeof problem));
    EXPECT_NE(std::string(problem).find("did you mean America/New_York"), std::string::npos) << problem;
}

// The computer's zone, here TZ, with its daylight saving at each instant.
TEST(CliArguments, TheComputersZoneByDefault) {
    const char* saved = getenv("TZ");
    // A copy, because the setenv calls below may invalidate the string that getenv returned.
    std::string kept = saved ? saved : "";
    // The Paris and New York rows come in pairs around a change of clocks: Paris is at UTC+1 at
    // 00:59:59 UTC on 29 March and at UTC+2 one second later.
    const struct {
        const char* tz;
        long long at;
        long offset;
        const char* seen;
    } rows[] = {
        {"Europe/Paris", Utc(2026, 3, 29, 0, 59, 59), 3600, "Seen from this computer's zone, UTC+1 (--here chooses another)"},
        {"Europe/Paris", Utc(2026, 3, 29, 1, 0, 0), 7200, "Seen from this computer's zone, UTC+2 (--here chooses another)"},
        {"America/New_York", Utc(2026, 11, 1, 5, 59, 0), -4 * 3600, "Seen from this computer's zone, UTC-4 (--here chooses another)"},
        {"America/New_York", Utc(2026, 11, 1, 6, 0, 0), -5 * 3600, "Seen from this computer's zone, UTC-5 (--here chooses another)"},
        {"Asia/Kathmandu", Utc(2026, 7, 1, 12, 0, 0), 20700, "Seen from this computer's zone, UTC+5:45 (--here chooses another)"},
        {"UTC", Utc(2026, 7, 1, 12, 0, 0), 0, "Seen from this computer's zone, UTC (--here chooses another)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tz);
        setenv("TZ", row.tz, 1);
        // The C library rereads TZ here; without this call the zone of the row before could still
        // be in force.
        tzset();
        ViewerZone viewer;
        ComputerViewerZone(&viewer);
        EXPECT_EQ(ViewerOffsetAt(&viewer, row.at), row.offset);
        char seen[CLI_PROBLEM_SIZE];
        DescribeViewer(&viewer, row.at, seen, sizeof seen);
        EXPECT_STREQ(seen, row.seen);
    }
    // An unset TZ and an empty one can mean different zones, so a variable that was missing is
    // removed again. The loop uses only EXPECT checks, which do not return early and skip this.
    if (saved)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The end may be smaller than the start, as in 22-6 over midnight. 24 is allowed only as an end,
// and 0 only as a start.
TEST(CliArguments, WorkingHours) {
    const struct {
        const char* text;
        bool ok;
        int start, end;
    } rows[] = {
        {"9-18", true, 9, 18}, {"22-6", true, 22, 6}, {"0-24", true, 0, 24}, {"9-25", false, 0, 0},
        {"24-6", false, 0, 0}, {"9-0", false, 0, 0},  {"9", false, 0, 0},    {"9-", false, 0, 0},
        {"-9-18", false, 0, 0}, {"9-18x", false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        int start = -1, end = -1;
        ASSERT_EQ(ParseWorkday(row.text, &start, &end), row.ok);
        if (!row.ok) continue;
        EXPECT_EQ(start, row.start);
        EXPECT_EQ(end, row.end);
    }
}

}  // namespace
