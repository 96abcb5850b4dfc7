// What zonaro-cli's commands read from their arguments: options anywhere after the command,
// instants, the viewer's zone, working hours. Portable, so it is unit-tested natively.
//
// A new command reads its arguments with these and prints problems as the others do:
//   ParsedArguments parsed;
//   static const CliOption options[] = {{"--at", true}, {"--here", true}, {NULL, false}};
//   if (!ParseArguments(argc - 2, argv + 2, options, &parsed, problem, sizeof problem))
//       return WrongUse("meet", problem);                       // (main.cpp)
//   const char* at = OptionValue(&parsed, "--at");
//   long long second;
//   if (at && ParseInstantOption("--at", at, time(NULL), &second, problem, sizeof problem) != INSTANT_OK) ...
//   ViewerZone viewer;
//   ComputerViewerZone(&viewer);                                // or ParseViewerZone(--here)
//   long offset = ViewerOffsetAt(&viewer, second);
// and LoadZoneArguments (zone_args.h) turns the positional arguments into a chain of zones.
#pragma once
#include <stddef.h>
#include <time.h>

enum { CLI_PROBLEM_SIZE = 1024, CLI_ARGUMENTS_MAX = 64, VIEWER_NAME_SIZE = 64 };

// An option a command takes: "--strict" alone, or "--at VALUE" (also written "--at=VALUE").
struct CliOption {
    const char* name;
    bool takesValue;
};

struct ParsedArguments {
    bool help;                                  // --help or -h anywhere
    int positionalCount;                        // files, zones, patterns, in their order
    const char* positional[CLI_ARGUMENTS_MAX];
    int optionCount;                            // the options given, the last of a kind winning
    const char* optionName[CLI_ARGUMENTS_MAX];
    const char* optionValue[CLI_ARGUMENTS_MAX]; // "" for an option without a value
};

// Splits a command's arguments (those after its name) into options, wherever they stand, and
// positional arguments; "--" ends the options. options ends with a null name. False, with the
// problem in words, for an option the command does not take or one without its value.
bool ParseArguments(int argc, const char* const* argv, const CliOption* options, ParsedArguments* parsed,
                    char* problem, size_t problemSize);
// The value of the option's last use, "" for a flag; null when it was not given.
const char* OptionValue(const ParsedArguments* parsed, const char* name);

enum InstantResult { INSTANT_OK, INSTANT_INVALID, INSTANT_BEFORE_1970 };

// The forms an instant is written in, for a message that refuses one.
extern const char kInstantExamples[];

// An ISO 8601 instant: "now" (given as now, seconds since 1970), a date alone (midnight UTC),
// or a date and a time of day with minutes, optionally seconds (and a fraction, dropped), and
// "Z" or an offset ("+02:00", "+0200", "+02", "-05:30"). A real calendar date is needed, and
// the zone table starts in 1970, so earlier instants are refused.
InstantResult ParseInstant(const char* text, long long now, long long* utcSecond);
// The same for an option's value, with the problem in words when it is refused.
InstantResult ParseInstantOption(const char* option, const char* text, long long now, long long* utcSecond,
                                 char* problem, size_t problemSize);

// The UTC fields of a second since 1970, as gmtime gives them (a 32-bit time_t needs none).
void BreakDownUtc(long long utcSecond, struct tm* utc);

// Whose clock the days and differences are counted from.
enum ViewerKind { VIEWER_COMPUTER, VIEWER_TZ_ZONE, VIEWER_FIXED };
struct ViewerZone {
    ViewerKind kind;
    int tzZone;        // VIEWER_TZ_ZONE: the zone
    long fixedOffset;  // VIEWER_FIXED: seconds east of UTC
    char name[VIEWER_NAME_SIZE];
};

// The computer's own zone, as the tooltip takes it (cli_platform.h gives its offsets).
void ComputerViewerZone(ViewerZone* viewer);
// --here's value: a tz name ("America/New_York", daylight saving included) or a fixed offset
// ("+1", "-3:30", "UTC", "UTC+5:30"). False, with the problem and suggestions, otherwise.
bool ParseViewerZone(const char* text, ViewerZone* viewer, char* problem, size_t problemSize);
// The viewer's local time minus UTC at the instant, in seconds.
long ViewerOffsetAt(const ViewerZone* viewer, long long utcSecond);
// "Seen from this computer's zone, UTC+2" and the like: which side the days and differences
// are counted from, and its offset at the instant.
void DescribeViewer(const ViewerZone* viewer, long long utcSecond, char* out, size_t size);

// "START-END", whole hours: 9-18, 22-6 (past midnight), 0-24.
bool ParseWorkday(const char* text, int* start, int* end);
