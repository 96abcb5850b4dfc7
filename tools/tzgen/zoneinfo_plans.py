#!/usr/bin/env python3
"""zonaro-cli's changes and meet as Python's zoneinfo has them: for each case a list file, the
command's arguments and its whole expected output, written beside the --out stamp in plans/.

changes: every transition of each line's zone (a rule code's line follows a zone that keeps
its rule) in the range, in order of the instant. meet: each minute of the viewer's day, each
zone at work by the tooltip's rule (Monday to Friday in the zone's own time, from the start
hour to the end one; an end before the start runs into the next morning, counted from the
day it began).
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zoneinfo_changes import next_change, offset, zone_reader  # noqa: E402
from zoneinfo_expected import read_arguments  # noqa: E402

DAY = 86400
WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
# Lines with a rule code (or one without a rule), each with a zone whose clocks keep it.
RULE_ZONES = {"Paris + 1 EU": "Europe/Paris", "London + 0 EU": "Europe/London", "Chicago - 6 US": "America/Chicago",
              "New_York - 5 US": "America/New_York", "Toronto - 5 CA": "America/Toronto",
              "Mexico - 6 MX": "America/Mexico_City", "Auckland + 12 NZ": "Pacific/Auckland",
              "Sydney + 10 AU": "Australia/Sydney", "Kolkata + 5:30 IN": "Asia/Kolkata"}

# (case, list lines "NAME SIGN OFFSET LOCATION", arguments after the list file)
CHANGES = [
    ("changes_year", ["New_York - 5 America/New_York", "Paris + 1 EU", "Chicago - 6 US", "Toronto - 5 CA",
                      "Mexico - 6 MX", "Auckland + 12 NZ", "Sydney + 10 AU", "Lord_Howe + 10:30 Australia/Lord_Howe",
                      "Santiago - 4 America/Santiago", "Havana - 5 America/Havana", "Tokyo + 9 Asia/Tokyo",
                      "Kolkata + 5:30 IN", "Chicago_too - 6 America/Chicago"],
     ["--at", "2022-03-01T00:00Z", "--days", "365", "--here", "America/New_York"]),
    ("changes_standard_offset", ["Caracas - 4 America/Caracas", "Pyongyang + 9 Asia/Pyongyang",
                                 "Volgograd + 3 Europe/Volgograd"],
     ["--at", "2015-01-01T00:00Z", "--days", "2200", "--here", "+5:45"]),
    ("changes_none", ["Tokyo + 9 Asia/Tokyo", "Kolkata + 5:30 IN"], ["--at", "2026-01-01T00:00Z", "--here", "+0"]),
    # zones named on the command line, without a list, from an instant with an offset
    ("changes_zone_names", ["America/New_York", "Europe/London"],
     ["--at", "2026-03-01T00:00-05:00", "--here", "Europe/London"]),
]
MEET = [
    ("meet_london_new_york", ["London + 0 Europe/London", "New_York - 5 America/New_York"],
     ["--date", "2026-03-03", "--days", "1", "--here", "+0"]),
    ("meet_us_changed_first", ["London + 0 Europe/London", "New_York - 5 America/New_York"],
     ["--date", "2026-03-10", "--days", "1", "--here", "+0"]),
    ("meet_week_across_a_change", ["London + 0 EU", "New_York - 5 US"],
     ["--date", "2026-03-03", "--days", "8", "--here", "Europe/Paris"]),
    ("meet_no_common_hour", ["London + 0 Europe/London", "New_York - 5 America/New_York", "Tokyo + 9 Asia/Tokyo"],
     ["--date", "2026-03-11", "--days", "2", "--here", "+0"]),
    ("meet_quarter_hours", ["Kathmandu + 5:45 Asia/Kathmandu", "Berlin + 1 Europe/Berlin"],
     ["--date", "2026-03-02", "--days", "1", "--here", "+0"]),
    ("meet_night_shift", ["London + 0 Europe/London", "Berlin + 1 Europe/Berlin"],
     ["--date", "2026-03-02", "--days", "2", "--here", "+0", "--workday", "22-6"]),
    ("meet_weekend_in_one_zone", ["Auckland + 12 Pacific/Auckland", "London + 0 Europe/London"],
     ["--date", "2026-03-07", "--days", "3", "--here", "+0"]),
    ("meet_zone_names", ["Europe/London", "America/New_York"], ["--date", "2026-03-27", "--days", "4", "--here", "+0"]),
    ("meet_viewer_day_of_23_hours", ["London + 0 Europe/London", "New_York - 5 America/New_York",
                                    "Kathmandu + 5:45 Asia/Kathmandu"],
     ["--date", "2026-03-08", "--days", "2", "--here", "America/New_York", "--workday", "8-20"]),
]


class FixedOffset:
    def __init__(self, seconds):
        self.seconds = seconds


def viewer_of(text, zone):
    if text[0] in "+-" or text[0].isdigit():
        sign = -1 if text[0] == "-" else 1
        h, _, m = text.lstrip("+-").partition(":")
        return FixedOffset(sign * (int(h) * 3600 + int(m or 0) * 60))
    return zone(text)


def viewer_offset(viewer, t):
    return viewer.seconds if isinstance(viewer, FixedOffset) else offset(viewer, t)


def option(args, name, default):
    return args[args.index(name) + 1] if name in args else default


def zone_of_line(line, zone):
    if " " not in line:
        return line, zone(line)  # a tz name given without a list, shown under that name
    name, _, _, location = line.split()
    return name, zone(location if "/" in location else RULE_ZONES[line])


def stamp(t):
    return datetime.datetime.fromtimestamp(t, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M")


def clock(t):
    return datetime.datetime.fromtimestamp(t, datetime.timezone.utc).strftime("%H:%M")


def hours(seconds):
    a = abs(seconds)
    text = "%s%d" % ("-" if seconds < 0 else "+", a // 3600)
    if a % 60:
        return text + ":%02d:%02d h" % (a // 60 % 60, a % 60)
    return text + (":%02d h" % (a // 60 % 60) if a % 3600 else " h")


def changes(lines, args, zone):
    start = int(datetime.datetime.fromisoformat(option(args, "--at", "").replace("Z", "+00:00")).timestamp())
    days = int(option(args, "--days", "30"))
    viewer = viewer_of(option(args, "--here", "+0"), zone)
    found = []
    for order, line in enumerate(lines):
        name, z = zone_of_line(line, zone)
        t = start
        while True:
            c = next_change(z, t, start + days * DAY)
            if not c:
                break
            found.append((c[0], order, name, c[1], c[2]))
            t = c[0]
    found.sort()
    if not found:
        return "no changes of clocks from %s UTC for %d day%s\n" % (stamp(start), days, "" if days == 1 else "s")
    width = max(len(f[2]) for f in found)
    return "".join("%s UTC  %s  %s  %s -> %s  %s -> %s\n" % (
        stamp(at), stamp(at + viewer_offset(viewer, at)), name.ljust(width), clock(at + before), clock(at + after),
        hours(before), hours(after)) for at, _, name, before, after in found)


def at_work(local, start, end):
    d = datetime.datetime.fromtimestamp(local, datetime.timezone.utc)
    hour, workday = d.hour, d.weekday() < 5
    day_before = (d - datetime.timedelta(days=1)).weekday() < 5
    if start < end:
        return workday and start <= hour < end
    if start > end:
        return (workday and hour >= start) or (day_before and hour < end)
    return False


def meet(lines, args, zone):
    first = datetime.date.fromisoformat(option(args, "--date", ""))
    days = int(option(args, "--days", "7"))
    viewer = viewer_of(option(args, "--here", "+0"), zone)
    start_hour, _, end_hour = option(args, "--workday", "9-18").partition("-")
    start_hour, end_hour = int(start_hour), int(end_hour)
    zones = [zone_of_line(line, zone) for line in lines]
    out = []

    def day_start(day):
        local = int(datetime.datetime(day.year, day.month, day.day, tzinfo=datetime.timezone.utc).timestamp())
        return local - viewer_offset(viewer, local - viewer_offset(viewer, local))

    for n in range(days):
        day = first + datetime.timedelta(days=n)
        head = "%s %s" % (WEEKDAYS[day.weekday()], day.isoformat())
        begin, end = day_start(day), day_start(day + datetime.timedelta(days=1))
        minutes = [tuple(at_work(t + offset(z, t), start_hour, end_hour) for _, z in zones)
                   for t in range(begin, end, 60)]
        best = max(sum(m) for m in minutes)
        if best == 0:
            out.append("%s  nobody at work" % head)
            continue
        spans = []  # (first minute, end minute, who)
        for i, who in enumerate(minutes):
            if sum(who) != best:
                continue
            if spans and spans[-1][1] == i and spans[-1][2] == who:
                spans[-1][1] = i + 1
            else:
                spans.append([i, i + 1, who])

        def shown(i):
            t = begin + 60 * i
            return "24:00" if t >= end else clock(t + viewer_offset(viewer, t))

        sets = []
        for s in spans:
            if s[2] not in sets:
                sets.append(s[2])
        for who in sets:
            text = ", ".join("%s-%s" % (shown(a), shown(b)) for a, b, w in spans if w == who)
            if best == len(zones):
                out.append("%s  %s  all %d at work" % (head, text, best))
            else:
                absent = ", ".join(name for (name, _), w in zip(zones, who) if not w)
                out.append("%s  %s  %d of %d at work, not: %s" % (head, text, best, len(zones), absent))
    return "".join(line + "\n" for line in out)


def main():
    args = read_arguments()
    _, zone = zone_reader(args.zoneinfo)

    folder = os.path.join(os.path.dirname(args.out), "plans")
    os.makedirs(folder, exist_ok=True)
    for command, cases in (("changes", CHANGES), ("meet", MEET)):
        for case, lines, arguments in cases:
            zones = lines if all(" " not in line for line in lines) else None
            ini = os.path.join(folder, case + ".ini")
            if not zones:
                with open(ini, "w", encoding="ascii", newline="\r\n") as f:
                    f.write("".join("*WorldTime %s\n" % line for line in lines))
            with open(os.path.join(folder, case + ".args"), "w", encoding="ascii") as f:
                f.write("|".join([command] + (zones or [ini]) + arguments))
            expected = (changes if command == "changes" else meet)(lines, arguments, zone)
            with open(os.path.join(folder, case + ".expected"), "w", encoding="ascii", newline="\n") as f:
                f.write(expected)
    with open(args.out, "w", encoding="ascii") as f:
        f.write("\n".join(c[0] for c in CHANGES + MEET) + "\n")


if __name__ == "__main__":
    main()
