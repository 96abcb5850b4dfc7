#!/usr/bin/env python3
"""Turns the compiled tz database (TZif files) into the C++ table the zone clock reads.

For every zone name that contains a "/" (zones and their link names alike) the table keeps the
zone's offset in force on 1970-01-01, its transitions from then on (UTC second -> total offset,
daylight-saving flag) up to the point where the zone's POSIX TZ rule reproduces every later one,
and that rule. Zones whose data are equal share one record, so a link costs only its name.
"""
import argparse
import bisect
import os
import re
import struct
import sys

UINT32_MAX = 2**32 - 1


def read_version(zoneinfo):
    zi = os.path.join(zoneinfo, "tzdata.zi")
    with open(zi, encoding="ascii") as f:
        for line in f:
            m = re.match(r"#\s*version\s+(\S+)", line)
            if m:
                return m.group(1)
    sys.exit("make_tz_table: no version line in " + zi)


def read_names(zoneinfo):
    """Zone names and link names of the database, from its source text, as {name: target}:
    None for a zone, the name a link stands for otherwise."""
    names = {}
    with open(os.path.join(zoneinfo, "tzdata.zi"), encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2 and fields[0] == "Z":
                names[fields[1]] = None
            elif len(fields) >= 3 and fields[0] == "L":
                names.setdefault(fields[2], fields[1])
    return names


def zone_files(zoneinfo, names):
    """{name: compiled file} for every name with a "/" in it. A link whose own file is missing
    (a distribution may ship old links apart) is read from the file of the zone it stands for;
    a name with no file at all is left out. Each such name is said on stderr."""
    files = {}
    for n in sorted(x for x in names if "/" in x):
        path = os.path.join(zoneinfo, n)
        if os.path.isfile(path):
            files[n] = path
            continue
        target, seen = names[n], {n}
        while target is not None and target not in seen and not os.path.isfile(os.path.join(zoneinfo, target)):
            seen.add(target)
            target = names.get(target)
        if target is not None and target not in seen:
            files[n] = os.path.join(zoneinfo, target)
            print("make_tz_table: %s has no file; read from %s, the zone tzdata.zi links it to" % (n, target),
                  file=sys.stderr)
        else:
            print("make_tz_table: %s has no file; left out" % n, file=sys.stderr)
    return files


def read_tzif(path):
    """(types [(utoff, isdst)], transitions [(time, type)], footer) from a version 2+ file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"TZif" or data[4:5] not in (b"2", b"3", b"4"):
        sys.exit("make_tz_table: %s is not a version 2+ TZif file" % path)

    def header(at):
        return struct.unpack(">6l", data[at + 20:at + 44])

    isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt = header(0)
    at = 44 + timecnt * 5 + typecnt * 6 + charcnt + leapcnt * 8 + isstdcnt + isutcnt
    isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt = header(at)
    at += 44
    times = struct.unpack(">%dq" % timecnt, data[at:at + timecnt * 8])
    at += timecnt * 8
    idx = data[at:at + timecnt]
    at += timecnt
    types = []
    for i in range(typecnt):
        utoff, isdst, _ = struct.unpack(">lBB", data[at + i * 6:at + i * 6 + 6])
        types.append((utoff, isdst))
    at += typecnt * 6 + charcnt + leapcnt * 12 + isstdcnt + isutcnt
    footer = data[at:].split(b"\n")[1].decode("ascii")
    return types, [(times[i], idx[i]) for i in range(timecnt)], footer


# --- POSIX TZ rules -------------------------------------------------------------------------

def days_from_civil(y, m, d):
    y -= m <= 2
    era = y // 400
    yoe = y - era * 400
    doy = (153 * (m + (-3 if m > 2 else 9)) + 2) // 5 + d - 1
    doe = yoe * 365 + yoe // 4 - yoe // 100 + doy
    return era * 146097 + doe - 719468


def is_leap(y):
    return y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)


def parse_rule(text):
    """{'std': secs east, 'dst': secs east or None, 'start'/'end': (form, a, b, c, secs)}"""
    pos = [0]

    def name():
        if text.startswith("<", pos[0]):
            end = text.index(">", pos[0])
            pos[0] = end + 1
        else:
            m = re.compile(r"[A-Za-z]{3,}").match(text, pos[0])
            pos[0] = m.end()

    def hms(signed=True):
        m = re.compile(r"([+-]?)(\d+)(?::(\d+))?(?::(\d+))?").match(text, pos[0])
        pos[0] = m.end()
        v = int(m.group(2)) * 3600 + int(m.group(3) or 0) * 60 + int(m.group(4) or 0)
        return -v if m.group(1) == "-" else v

    def date():
        m = re.compile(r"M(\d+)\.(\d+)\.(\d+)|J(\d+)|(\d+)").match(text, pos[0])
        pos[0] = m.end()
        if m.group(1):
            form = ("M", int(m.group(1)), int(m.group(2)), int(m.group(3)))
        elif m.group(4):
            form = ("J", int(m.group(4)), 0, 0)
        else:
            form = ("n", int(m.group(5)), 0, 0)
        secs = 7200
        if text.startswith("/", pos[0]):
            pos[0] += 1
            secs = hms()
        return form + (secs,)

    name()
    rule = {"std": -hms(), "dst": None}
    if pos[0] < len(text):
        name()
        rule["dst"] = rule["std"] + 3600
        if pos[0] < len(text) and text[pos[0]] != ",":
            rule["dst"] = -hms()
        if pos[0] == len(text):
            sys.exit("make_tz_table: rule without dates: " + text)
        pos[0] += 1
        rule["start"] = date()
        pos[0] += 1
        rule["end"] = date()
    if pos[0] != len(text):
        sys.exit("make_tz_table: cannot read rule " + text)
    return rule


def rule_day(form, year):
    kind, a, b, c = form[:4]
    if kind == "J":
        day = a - 1
        if is_leap(year) and a >= 60:
            day += 1
        return days_from_civil(year, 1, 1) + day
    if kind == "n":
        return days_from_civil(year, 1, 1) + a
    first = days_from_civil(year, a, 1)
    wday = (first + 4) % 7
    day = first + (c - wday) % 7 + (b - 1) * 7
    nxt = days_from_civil(year + (a == 12), a % 12 + 1, 1)
    while day >= nxt:
        day -= 7
    return day


def rule_changes(rule, first_year, last_year):
    """Sorted [(utc, (utoff, isdst))] of the rule's changes in the given years."""
    out = []
    if rule["dst"] is None:
        return out
    for y in range(first_year, last_year + 1):
        s = rule["start"]
        e = rule["end"]
        out.append((rule_day(s, y) * 86400 + s[4] - rule["std"], 1, rule["dst"]))
        out.append((rule_day(e, y) * 86400 + e[4] - rule["dst"], 0, rule["std"]))
    # At equal instants (a rule of daylight saving all year) the start wins.
    out.sort()
    return [(t, (utoff, isdst)) for t, isdst, utoff in out]


def rule_at(changes, t, rule):
    i = bisect.bisect_right(changes, (t, (1 << 62, 9))) - 1
    return changes[i][1] if i >= 0 else (rule["std"], 0)


# --- One zone ---------------------------------------------------------------------------------

def zone_record(path):
    """(initial type, stored transitions, rule text or None, whether the file's last transition
    disagrees with its own rule)."""
    types, transitions, footer = read_tzif(path)
    initial = types[0]
    later = []
    for k, (t, i) in enumerate(transitions):
        # A slim file ends where its rule takes over, often with a change that changes nothing
        # (a zone starting to follow a rule): that one is kept, as the rule holds only from it.
        last_of_file = footer and k == len(transitions) - 1
        if t <= 0:
            initial = types[i]
        elif (later[-1][1] if later else initial) != types[i] or last_of_file:
            later.append((t, types[i]))
    if not footer:
        # No rule: the last type holds for ever; keep every transition.
        if later and later[-1][0] > UINT32_MAX:
            sys.exit("make_tz_table: %s has transitions past 2106 and no rule" % path)
        return initial, later, None, False
    rule = parse_rule(footer)
    last = later[-1][0] if later else 0
    changes = rule_changes(rule, 1969, last // (365 * 86400) + 1972)
    change_times = [c[0] for c in changes]

    def interval_ok(j):
        start = later[j][0] if j >= 0 else 0
        value = later[j][1] if j >= 0 else initial
        if rule_at(changes, start, rule) != value:
            return False
        if j + 1 >= len(later):
            return True
        end = later[j + 1][0]
        a = bisect.bisect_right(change_times, start)
        b = bisect.bisect_left(change_times, end)
        return all(changes[k][1] == value for k in range(a, b))

    # A file may end on a transition its own rule does not continue (zic's slim Ojinaga ends on
    # -6 in 2022 while its rule gives -5 until November). It is read as zoneinfo reads it: the
    # last transition's type at its own second, the rule from the next second on.
    disagrees = bool(later) and rule_at(changes, later[-1][0], rule) != later[-1][1]
    if disagrees:
        after = later[-1][0] + 1
        later.append((after, rule_at(changes, after, rule)))
    # The rule takes over from the earliest transition from which it reproduces all later ones.
    j = len(later) - 1
    while j >= -1 and interval_ok(j):
        j -= 1
    keep = j + 2  # transitions later[0:keep] are stored; the rule holds from later[keep-1] on
    stored = later[:keep]
    if stored and stored[-1][0] > UINT32_MAX:
        sys.exit("make_tz_table: %s needs transitions past 2106" % path)
    return initial, stored, footer, disagrees


# --- Output -----------------------------------------------------------------------------------

def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zoneinfo", default="/usr/share/zoneinfo")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    version = read_version(args.zoneinfo)
    files = zone_files(args.zoneinfo, read_names(args.zoneinfo))
    names = sorted(files, key=lambda n: n.lower())
    for a, b in zip(names, names[1:]):
        if a.lower() == b.lower():
            sys.exit("make_tz_table: %s and %s differ only in case" % (a, b))

    types, type_index = [], {}
    rules, rule_index = [], {}
    zones, zone_index = [], {}
    times, time_types = [], []
    name_zone = []

    def type_of(t):
        if t not in type_index:
            type_index[t] = len(types)
            types.append(t)
        return type_index[t]

    disagreeing = []
    for n in names:
        initial, stored, footer, disagrees = zone_record(files[n])
        if disagrees:
            disagreeing.append(n)
        key = (initial, tuple(stored), footer)
        if key not in zone_index:
            r = -1
            if footer is not None:
                if footer not in rule_index:
                    rule_index[footer] = len(rules)
                    rules.append(footer)
                r = rule_index[footer]
            zone_index[key] = len(zones)
            zones.append((len(times), len(stored), type_of(initial), r))
            for t, ty in stored:
                times.append(t)
                time_types.append(type_of(ty))
        name_zone.append(zone_index[key])

    if (len(types) > 255 or len(zones) > 65535 or len(times) > 65535 or len(rules) > 32767
            or sum(len(n) + 1 for n in names) > 65535 or sum(len(r) + 1 for r in rules) > 65535):
        sys.exit("make_tz_table: the table outgrew its field sizes")

    def offsets(items):
        """Where each zero-terminated text starts when they are laid end to end."""
        at, out = 0, []
        for item in items:
            out.append(at)
            at += len(item) + 1
        return out

    text, text_offsets = names, offsets(names)
    rule_text, rule_offsets = rules, offsets(rules)

    def array(decl, values, per_line):
        values = [str(v) for v in values] or ["0"]
        out.append(decl + " = {")
        out.append(",\n".join("    " + ", ".join(values[i:i + per_line])
                               for i in range(0, len(values), per_line)))
        out.append("};")

    def texts(decl, items):
        out.append(decl + " =")
        out.extend("    %s \"\\0\"" % c_string(t) for t in items)
        out.append("    ;")

    out = []
    out.append("// Generated by tools/tzgen/make_tz_table.py from the installed tz database. Do not edit.")
    out.append('#include "clock/tz_table.h"')
    out.append("")
    out.append("const char kTzVersion[] = %s;" % c_string(version))
    out.append("const int kTzNameCount = %d;" % len(names))
    out.append("const int kTzZoneCount = %d;" % len(zones))
    out.append("const int kTzRuleCount = %d;" % len(rules))
    array("const TzType kTzTypes[]", ["{%d, %d}" % t for t in types], 6)
    array("const uint32_t kTzTimes[]", times, 8)
    array("const uint8_t kTzTimeTypes[]", time_types, 20)
    array("const TzZone kTzZones[]", ["{%d, %d, %d, %d}" % z for z in zones], 4)
    array("const uint16_t kTzRuleOffsets[]", rule_offsets, 12)
    texts("const char kTzRuleText[]", rule_text)
    array("const TzName kTzNames[]", ["{%d, %d}" % p for p in zip(text_offsets, name_zone)], 6)
    texts("const char kTzNameText[]", text)
    out.append("")
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write("\n".join(out))
    os.replace(tmp, args.out)
    if disagreeing:
        print("make_tz_table: files ending on a transition their own rule does not continue, read as zoneinfo "
              "reads them (that transition at its second, the rule from the next): " + ", ".join(disagreeing))
    print("make_tz_table: tzdata %s, %d names, %d zone records, %d transitions, %d rules, %d types"
          % (version, len(names), len(zones), len(times), len(rules), len(types)))


if __name__ == "__main__":
    main()
