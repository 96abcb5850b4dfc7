#!/usr/bin/env python3
"""Expected changes of clocks from Python's own zoneinfo, as rows C++ tests include.

Two tables. The first: list lines at instants around their zones' changes (the tz zone a line
names, or for a rule code a zone that keeps that rule), each seen from a viewer zone, and the
text the zone's line ends in when its clocks change within 7 days ("changes Sun 02:00 -> -4 h",
empty otherwise). The second: viewer zones at instants around their own changes, and the
closing line that says so ("your clocks change Sun 29 Mar 01:00 UTC: every difference moves
by 1 h", empty otherwise). Every row also carries the viewer's offset and next change within
7 days, as a caller hands them to the text.
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zoneinfo_expected import read_arguments, read_zone, write_rows, zone_files  # noqa: E402

DAY = 86400
SHOWN = 7 * DAY
WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]

# (list line, the zone whose changes it must show, years whose changes are visited)
LINES = [
    ("New_York - 5 America/New_York", "America/New_York", (2026,)),
    ("New_York - 5 US", "America/New_York", (2006, 2026)),
    ("Toronto - 5 CA", "America/Toronto", (2026,)),
    ("London + 0 EU", "Europe/London", (2026,)),
    ("Helsinki + 2 EU", "Europe/Helsinki", (2027,)),
    ("Mexico - 6 MX", "America/Mexico_City", (2021, 2022, 2023)),
    ("Auckland + 12 NZ", "Pacific/Auckland", (2026,)),
    ("Sydney + 10 AU", "Australia/Sydney", (2026,)),
    ("Adelaide + 9:30 AU", "Australia/Adelaide", (2027,)),
    ("Havana - 5 America/Havana", "America/Havana", (2026,)),
    ("Santiago - 4 America/Santiago", "America/Santiago", (2026,)),
    ("Beirut + 2 Asia/Beirut", "Asia/Beirut", (2026,)),
    ("Lord_Howe + 10:30 Australia/Lord_Howe", "Australia/Lord_Howe", (2026,)),
    ("Caracas - 4 America/Caracas", "America/Caracas", (2016,)),
    ("Pyongyang + 9 Asia/Pyongyang", "Asia/Pyongyang", (2015, 2018)),
    ("Volgograd + 3 Europe/Volgograd", "Europe/Volgograd", (2018, 2020)),
    ("Tokyo + 9 JP", "Asia/Tokyo", (2026,)),
]
# A rule code's instants where its rule would change, for years whose zone has no change (MX
# since 2023): first Sunday of April, last Sunday of October, 08:00 UTC.
EXTRA_INSTANTS = {"Mexico - 6 MX": [1680422400, 1698566400]}
VIEWERS = ["Etc/UTC", "Europe/London", "Europe/Paris", "America/New_York", "Pacific/Auckland", "Asia/Kolkata"]
# Viewers, one that never changes among them (seen at Europe's changes).
VIEWER_CHANGES = ["Europe/Paris", "Pacific/Auckland", "Australia/Lord_Howe", "America/New_York", "Asia/Kathmandu"]


def offset(zone, t):
    return int(datetime.datetime.fromtimestamp(t, zone).utcoffset().total_seconds())


def next_change(zone, t, until):
    """(instant, offset before, offset after) of the first change after t and not after until."""
    now = offset(zone, t)
    a = t
    while a < until:
        b = min(a + 3600, until)
        if offset(zone, b) != now:
            while b - a > 1:
                mid = (a + b) // 2
                if offset(zone, mid) != now:
                    b = mid
                else:
                    a = mid
            return b, now, offset(zone, b)
        a = b
    return None


def changes_in(zone, year):
    start = int(datetime.datetime(year, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
    end = int(datetime.datetime(year + 1, 1, 1, tzinfo=datetime.timezone.utc).timestamp())
    found, t = [], start
    while True:
        c = next_change(zone, t, end)
        if not c:
            return found
        found.append(c[0])
        t = c[0]


def clock(local, twelve):
    d = datetime.datetime.fromtimestamp(local, datetime.timezone.utc)
    return d.strftime("%I:%M %p" if twelve else "%H:%M")


def hours(seconds):
    a = abs(seconds)
    text = "%d" % (a // 3600)
    if a % 3600:
        text += ":%02d" % (a // 60 % 60)
    if a % 60:
        text += ":%02d" % (a % 60)
    return text + " h"


def difference(seconds):
    return ("-" if seconds < 0 else "+") + hours(seconds) if seconds else "same"


def viewer_fields(viewer, t):
    """The viewer's offset at t and its change within 7 days: (offset, changes, at, after)."""
    c = next_change(viewer, t, t + SHOWN)
    return (offset(viewer, t), 1, c[0], c[2]) if c else (offset(viewer, t), 0, 0, 0)


def viewer_offset_at(fields, t):
    return fields[3] if fields[1] and t >= fields[2] else fields[0]


def change_text(zone, t, fields, twelve):
    c = next_change(zone, t, t + SHOWN)
    if not c:
        return ""
    at, before, after = c
    local = at + before
    weekday = WEEKDAYS[datetime.datetime.fromtimestamp(local, datetime.timezone.utc).weekday()]
    return "changes %s %s -> %s" % (weekday, clock(local, twelve), difference(after - viewer_offset_at(fields, at)))


def closing_text(fields, twelve):
    if not fields[1]:
        return ""
    d = datetime.datetime.fromtimestamp(fields[2], datetime.timezone.utc)
    return "your clocks change %s %d %s %s UTC: every difference moves by %s" % (
        WEEKDAYS[d.weekday()], d.day, d.strftime("%b"), clock(fields[2], twelve), hours(fields[3] - fields[0]))


def around(instant):
    """6 days 23:59 ahead, 7 days 00:01 ahead, a minute ahead, the instant itself."""
    return [instant - SHOWN + 60, instant - SHOWN - 60, instant - 60, instant]


def zone_reader(zoneinfo_dir):
    """The database's files by name, and a function that reads each zone once."""
    files = zone_files(zoneinfo_dir)
    zones = {}

    def zone(name):
        if name not in zones:
            zones[name] = read_zone(name, files[name])
        return zones[name]
    return files, zone


def main():
    args = read_arguments()
    files, zone = zone_reader(args.zoneinfo)

    rows = ["// {line, utc, twelve-hour, viewer offset, viewer changes, its instant, its offset after, text}",
            "#ifdef ZONE_CHANGE_ROWS"]
    n = 0
    for line, name, years in LINES:
        if name not in files:
            continue
        instants = [t for y in years for c in changes_in(zone(name), y) for t in around(c)]
        instants += [t for c in EXTRA_INSTANTS.get(line, []) for t in around(c)]
        for t in instants:
            viewer = zone(VIEWERS[n % len(VIEWERS)])
            twelve = n % 3 == 2
            fields = viewer_fields(viewer, t)
            rows.append('{"%s", %dLL, %d, %dL, %d, %dLL, %dL, "%s"},' % (
                line, t, twelve, fields[0], fields[1], fields[2], fields[3], change_text(zone(name), t, fields, twelve)))
            n += 1
    rows += ["#endif", "// {viewer zone, utc, twelve-hour, viewer offset, changes, instant, offset after, text}",
             "#ifdef VIEWER_CHANGE_ROWS"]
    for name in VIEWER_CHANGES:
        if name not in files:
            continue
        changes = [c for y in (2026, 2027) for c in changes_in(zone(name), y)]
        changes = changes or [c for y in (2026, 2027) for c in changes_in(zone("Europe/Paris"), y)]
        for t in [t for c in changes for t in around(c)]:
            twelve = n % 3 == 2
            fields = viewer_fields(zone(name), t)
            rows.append('{"%s", %dLL, %d, %dL, %d, %dLL, %dL, "%s"},' % (
                name, t, twelve, fields[0], fields[1], fields[2], fields[3], closing_text(fields, twelve)))
            n += 1
    rows.append("#endif")
    write_rows(args.out, "zoneinfo_changes.py", rows)


if __name__ == "__main__":
    main()
