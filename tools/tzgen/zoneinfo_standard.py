#!/usr/bin/env python3
"""Every zone's standard offset (its offset less daylight saving) from Python's own zoneinfo,
at a few instants from 1975 to 2045, as rows a C++ test includes.

The names are the zone table's own, read from the same files as make_tz_table.py reads them.
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zoneinfo_expected import read_arguments, read_zone, write_rows, zone_files  # noqa: E402

# Midday UTC in January and July of years inside the table and past its last change.
INSTANTS = [
    int(datetime.datetime(y, m, 15, 12, tzinfo=datetime.timezone.utc).timestamp())
    for y in (1975, 1990, 2005, 2018, 2026, 2045) for m in (1, 7)
]


def main():
    args = read_arguments()
    rows = []
    files = zone_files(args.zoneinfo)
    for name in sorted(files):
        zone = read_zone(name, files[name])
        for t in INSTANTS:
            d = datetime.datetime.fromtimestamp(t, zone)
            standard = int((d.utcoffset() - d.dst()).total_seconds())
            rows.append('{"%s", %dLL, %d},' % (name, t, standard))
    write_rows(args.out, "zoneinfo_standard.py", rows)


if __name__ == "__main__":
    main()
