// zonaro-cli's help texts, printed by --help, COMMAND --help and help [COMMAND].
#include "tools/zonaro-cli/help.h"

#include <string.h>

// Holds the help texts as string constants and finds a command's text by its name. main.cpp prints
// the tool's text when no command is named and otherwise asks CommandHelp, whose null answer also
// tells main that a name without an option table of its own is unknown. The texts are plain
// literals: the options, defaults and exit codes they state are set in main.cpp, so a change there
// has to be repeated here by hand. A command's text is static and reached through the lookup,
// while the two texts declared in help.h are used directly.
const char kShortUsage[] =
    "usage: zonaro-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
    "Commands: check, times, glance, changes, meet, zones, version, help. Try 'zonaro-cli --help'.\n";

// Shown for --help, -h or help with nothing after it; "--help meet" prints meet's text instead.
// PutText writes it as it is, not as a format, so a percent sign would need no doubling.
const char kToolHelp[] =
    "usage: zonaro-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
    "\n"
    "Checks world-time lists as the Zonaro plugin reads them and shows their zones' times,\n"
    "with the plugin's own code.\n"
    "\n"
    "Commands:\n"
    "  check FILE [--strict]     a verdict for every line of a list, and warnings\n"
    "  times ZONE... [OPTIONS]   each zone's name and time, tab-separated, for scripts\n"
    "  glance ZONE... [OPTIONS]  the tooltip's lines: time, day, difference, work/off/night\n"
    "  changes ZONE... [OPTIONS] every change of the zones' clocks in the next days\n"
    "  meet ZONE... [OPTIONS]    each day's hours in which every zone is at work\n"
    "  zones [PATTERN]           the tz database's zone names containing PATTERN\n"
    "  version                   the plugin's version and the tz database's (also --version)\n"
    "  help [COMMAND]            this text, or a command's (also COMMAND --help)\n"
    "\n"
    "A ZONE is a list file, a tz name (Asia/Tokyo) or a list line in quotes\n"
    "(\"Perth + 8 Australia/Perth\"). Options go before or after the other arguments.\n"
    "\n"
    "Exit codes: 0 done; 1 no zone accepted or found (check --strict: also a line skipped or\n"
    "warned about); 2 wrong use, or a file that cannot be read.\n";

// Ignored lines never fail a strict check. A list with five lines accepted and one warning exits 0
// without --strict and 1 with it. A file in UTF-16 gets a single skipped verdict, so nothing is
// accepted and it exits 1 either way.
static const char kCheckHelp[] =
    "usage: zonaro-cli check FILE [--strict]\n"
    "\n"
    "Reads FILE as the plugin does and prints a verdict for each line: accepted (the plugin\n"
    "shows a zone for it), skipped (meant as a zone line, but no zone comes of it) or ignored\n"
    "(a comment, a blank line, other text); then warnings where a line is probably not read as\n"
    "its writer meant, with the fix, and the totals.\n"
    "\n"
    "Options:\n"
    "  --strict    exit 1 when any line is skipped or warned about\n"
    "  -h, --help  this text\n"
    "\n"
    "Exit codes: 0 some line accepted; 1 none accepted, or with --strict a line skipped or\n"
    "warned about; 2 wrong use, or FILE cannot be read.\n";

// The options here match kTimesOptions in main.cpp, which has no --workday: that one belongs to
// glance and meet. The line about whose clock it is goes to standard error so that scripts reading
// standard output get the zone lines alone.
static const char kTimesHelp[] =
    "usage: zonaro-cli times ZONE... [--at INSTANT] [--here ZONE] [--12h]\n"
    "\n"
    "Prints each zone's name and local time, tab-separated, and the day (+1 day, -1 day) where\n"
    "its date is not the viewer's. Standard error says whose clock the days are counted from.\n"
    "A ZONE is a list file (its accepted lines), a tz name (Asia/Tokyo) or a list line in\n"
    "quotes (\"Perth + 8 Australia/Perth\").\n"
    "\n"
    "Options:\n"
    "  --at INSTANT  that instant instead of now: ISO 8601, such as 2026-07-01T14:30Z,\n"
    "                2026-07-01T14:30:15+02:00, a date alone (2026-07-01, midnight UTC) or now;\n"
    "                from 1970 on\n"
    "  --here ZONE   the viewer's zone instead of this computer's: a tz name\n"
    "                (America/New_York, daylight saving included) or an offset (+1, -3:30)\n"
    "  --12h         12-hour times (09:30 PM)\n"
    "  -h, --help    this text\n"
    "\n"
    "Exit codes: 0 some zone shown; 1 the lists give no zone; 2 wrong use, an argument that is\n"
    "neither a file nor a zone, or a file that cannot be read.\n";

// The 9-18 default is written out here, but the code takes it from GLANCE_WORKDAY_START and
// GLANCE_WORKDAY_END, so both have to change together. When the lists give no zone, the line about
// whose clock it is is left out and the exit code becomes 1.
static const char kGlanceHelp[] =
    "usage: zonaro-cli glance ZONE... [--at INSTANT] [--here ZONE] [--workday START-END] [--12h]\n"
    "\n"
    "Prints the tooltip's lines, every one of them, in aligned columns: each zone's name, time,\n"
    "day where its date is not the viewer's, difference from the viewer's clock, and whether\n"
    "people there are at work, off or asleep (night). The first line says whose clock that is.\n"
    "A ZONE is a list file (its accepted lines), a tz name (Asia/Tokyo) or a list line in\n"
    "quotes (\"Perth + 8 Australia/Perth\").\n"
    "\n"
    "Options:\n"
    "  --at INSTANT         that instant instead of now: ISO 8601, such as 2026-07-01T14:30Z,\n"
    "                       2026-07-01T14:30:15+02:00, a date alone (2026-07-01, midnight UTC)\n"
    "                       or now; from 1970 on\n"
    "  --here ZONE          the viewer's zone instead of this computer's: a tz name\n"
    "                       (America/New_York, daylight saving included) or an offset (+1, -3:30)\n"
    "  --workday START-END  working hours, Monday to Friday, in whole hours: 9-18 (the\n"
    "                       default), 22-6 past midnight\n"
    "  --12h                12-hour times (09:30 PM)\n"
    "  -h, --help           this text\n"
    "\n"
    "Exit codes: 0 some zone shown; 1 the lists give no zone ([empty]); 2 wrong use, an\n"
    "argument that is neither a file nor a zone, or a file that cannot be read.\n";

// RunPlans supplies the 30 days and accepts 1 to 3660. Without --at the range starts at the
// current minute, its seconds dropped: 12:34:56 counts from 12:34:00. An instant given with --at
// keeps its seconds.
static const char kChangesHelp[] =
    "usage: zonaro-cli changes ZONE... [--at INSTANT] [--days N] [--here ZONE]\n"
    "\n"
    "Prints every change of the zones' clocks from the instant on for N days, one line each in\n"
    "order of the instant: the instant in UTC and in the viewer's time, the zone's name, its own\n"
    "time before and after (02:00 -> 03:00) and its offset before and after (-5 h -> -4 h).\n"
    "A zone that changes twice has two lines; without any change one line says so. Standard\n"
    "error says whose clock the viewer's time is. A ZONE is a list file (its accepted lines), a\n"
    "tz name (Asia/Tokyo) or a list line in quotes (\"Perth + 8 Australia/Perth\").\n"
    "\n"
    "Options:\n"
    "  --at INSTANT  from that instant instead of now: ISO 8601, such as 2026-07-01T14:30Z or a\n"
    "                date alone (2026-07-01, midnight UTC); from 1970 on\n"
    "  --days N      that many days (30 by default)\n"
    "  --here ZONE   the viewer's zone instead of this computer's: a tz name\n"
    "                (America/New_York, daylight saving included) or an offset (+1, -3:30)\n"
    "  -h, --help    this text\n"
    "\n"
    "Exit codes: 0 printed; 1 the lists give no zone; 2 wrong use, an argument that is neither\n"
    "a file nor a zone, or a file that cannot be read.\n";

// DATE has to be exactly ten characters, so "now" or a date with a time is refused here although
// --at takes them elsewhere. Without --date the first day is the viewer's: at 23:30 UTC a viewer
// at +2 starts with the next date.
static const char kMeetHelp[] =
    "usage: zonaro-cli meet ZONE... [--date DATE] [--days N] [--here ZONE] [--workday START-END]\n"
    "\n"
    "For each day, in the viewer's time, prints the spans in which every zone is at work, to\n"
    "the minute (Tue 2026-03-10  13:00-18:00  all 2 at work), by the tooltip's rule: working\n"
    "hours Monday to Friday in each zone's own time. A day without such a span names the best\n"
    "ones, how many are at work and who is not; a day on which nobody works says so. Each day\n"
    "takes its own offsets, so a week across a change of clocks shows the span moving.\n"
    "A ZONE is a list file (its accepted lines), a tz name (Asia/Tokyo) or a list line in\n"
    "quotes (\"Perth + 8 Australia/Perth\").\n"
    "\n"
    "Options:\n"
    "  --date DATE          from that date (2026-03-10) instead of today in the viewer's zone\n"
    "  --days N             that many calendar days (7 by default)\n"
    "  --here ZONE          the viewer's zone instead of this computer's: a tz name\n"
    "                       (America/New_York, daylight saving included) or an offset (+1, -3:30)\n"
    "  --workday START-END  working hours in whole hours: 9-18 (the default), 22-6 past midnight\n"
    "  -h, --help           this text\n"
    "\n"
    "Exit codes: 0 printed; 1 the lists give no zone; 2 wrong use, an argument that is neither\n"
    "a file nor a zone, or a file that cannot be read.\n";

// A pattern with a blank needs its quotes: zones new york passes two arguments, and the second is
// refused as unexpected.
static const char kZonesHelp[] =
    "usage: zonaro-cli zones [PATTERN]\n"
    "\n"
    "Lists the tz database's zone names that contain PATTERN, case and accents ignored and a\n"
    "blank read as _ (zones \"new york\"); every name without one. Such a name goes in a list\n"
    "line's location (*WorldTime Tokyo + 9 Asia/Tokyo), after --here, or as a ZONE.\n"
    "\n"
    "Exit codes: 0 some name found; 1 none; 2 wrong use.\n";

// main turns --version into version before any lookup, so this text serves both spellings and the
// table below needs no row for --version.
static const char kVersionHelp[] =
    "usage: zonaro-cli version\n"
    "\n"
    "Prints the plugin's version and that of the tz database its zone table was made from\n"
    "(also zonaro-cli --version).\n"
    "\n"
    "Exit codes: 0 printed; 2 wrong use.\n";

// Reached by "help help" or "help --help"; help alone prints the tool's text. A --help among the
// arguments wins over a command named there, so "help meet --help" prints this one too.
static const char kHelpHelp[] =
    "usage: zonaro-cli help [COMMAND]\n"
    "\n"
    "Prints the tool's help, or a command's (as zonaro-cli COMMAND --help does).\n"
    "\n"
    "Exit codes: 0 printed; 2 wrong use, or no such command.\n";

// Compares names exactly, case included, so "Meet" finds nothing. command must not be null, as
// strcmp reads it; PrintHelp handles a null name before calling. The result points to static text
// that the caller must not free.
const char* CommandHelp(const char* command) {
    // One row for each command. Without its row, zones, version or help would be refused as an
    // unknown command, while check, times, glance, changes or meet would still run but answer
    // --help with "no such command".
    static const struct {
        const char* name;
        const char* help;
    } kHelps[] = {{"check", kCheckHelp},     {"times", kTimesHelp},     {"glance", kGlanceHelp},   {"changes", kChangesHelp}, {"meet", kMeetHelp},
                  {"zones", kZonesHelp},     {"version", kVersionHelp}, {"help", kHelpHelp}};
    // The bound comes from the table's own size, so a new row is searched without another change.
    for (size_t i = 0; i < sizeof kHelps / sizeof kHelps[0]; ++i)
        if (strcmp(command, kHelps[i].name) == 0) return kHelps[i].help;
    return NULL;
}
