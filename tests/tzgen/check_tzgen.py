#!/usr/bin/env python3
"""The zone table's generator on other builds of the tz database than the build machine's.

Small trees are compiled by zic from a few zones of the machine's tzdata.zi: slim files (whose
footer takes over right after the last change they hold) and fat ones must both give records
that agree with Python's zoneinfo reading the same files; a tree whose tzdata.zi lists links
that have no file (a distribution shipping old names apart) gives the very table of the whole
tree, and a zone without a file is left out with its name said.

The whole database compiled slim is compared with zoneinfo at every change the C library's zdump
finds in it from 1970 to 2037, a minute either side and at its second.

Usage: check_tzgen.py --zoneinfo DIR --zic ZIC --zdump ZDUMP
"""
import argparse
import bisect
import concurrent.futures
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zoneinfo

HERE = os.path.dirname(os.path.abspath(__file__))
TZGEN = os.path.join(HERE, "..", "..", "tools", "tzgen")
sys.path.insert(0, TZGEN)
import make_tz_table  # noqa: E402

# America/Nuuk starts following its rule with a change that changes nothing (2023), where a slim
# file ends; the others: a northern and a southern rule, a half-hour daylight saving, a zone
# that gave daylight saving up, one that never had it since 1970.
ZONES = ["America/Nuuk", "Europe/Berlin", "America/New_York", "America/Santiago",
         "Australia/Lord_Howe", "Asia/Tehran", "Asia/Tokyo"]
LINKS = [("America/Nuuk", "America/Godthab"), ("America/New_York", "US/Eastern"),
         ("Asia/Tokyo", "Japan/Tokyo")]
END = 4102444800  # 2100-01-01
START, END_2037 = 0, 2145916800  # 1970-01-01, 2038-01-01
MINUTE = 60
JAN_2030, JUL_2030 = 1893456000, 1909094400
WEEK = 7 * 86400
ARGS = None


def zic_source(zi_path, version):
    """The named zones' lines of tzdata.zi, the rules they use and our links, as zic input."""
    with open(zi_path, encoding="ascii") as f:
        lines = f.read().splitlines()
    zone_lines, used_rules, keep = [], set(), False
    for line in lines:
        fields = line.split()
        if not fields or fields[0].startswith("#"):
            continue
        if fields[0] in ("Z", "R", "L"):
            keep = fields[0] == "Z" and fields[1] in ZONES
            if not keep:
                continue
            rules = fields[3]
        elif keep:
            rules = fields[1]
        else:
            continue
        zone_lines.append(line)
        if rules != "-" and not rules[0].isdigit():
            used_rules.add(rules)
    rule_lines = [l for l in lines if l.split()[:1] == ["R"] and l.split()[1] in used_rules]
    link_lines = ["L %s %s" % pair for pair in LINKS]
    return "\n".join(["# version " + version] + rule_lines + zone_lines + link_lines) + "\n"


def make_tree(root, name, form, version="2099z"):
    """A compiled tree of the few zones (form "slim" or "fat"), its source as tzdata.zi."""
    tree = os.path.join(root, name)
    os.makedirs(tree)
    source = os.path.join(tree, "tzdata.zi")
    with open(source, "w", encoding="ascii") as f:
        f.write(zic_source(os.path.join(ARGS.zoneinfo, "tzdata.zi"), version))
    subprocess.run([ARGS.zic, "-b", form, "-d", tree, source], check=True)
    return tree


def generate(tree, out):
    """Runs the generator as the build does: (exit code, stderr)."""
    run = subprocess.run([sys.executable, os.path.join(TZGEN, "make_tz_table.py"), "--zoneinfo", tree,
                          "--out", out], capture_output=True, text=True)
    return run.returncode, run.stderr


def generate_output(tree, out):
    """Runs the generator: (exit code, its standard output and error)."""
    run = subprocess.run([sys.executable, os.path.join(TZGEN, "make_tz_table.py"), "--zoneinfo", tree,
                          "--out", out], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return run.returncode, run.stdout


def footer_disagrees(path):
    """Whether a file's last transition gives another offset than its own footer does a second
    later, as zoneinfo reads the two."""
    _, transitions, footer = make_tz_table.read_tzif(path)
    if not footer or not transitions:
        return False
    at = zoneinfo_offsets(path)
    last = transitions[-1][0]
    return at(last) != at(last + 1)


def zdump_changes(paths):
    """{path: [UTC seconds]}: the instants around every change from 1970 to 2037 that the C
    library's zdump finds in each file (the second before and the second of it)."""
    def run(chunk):
        return subprocess.run([ARGS.zdump, "-v", "-c", "1970,2038"] + chunk, check=True,
                              capture_output=True, text=True).stdout
    chunks = [paths[i::8] for i in range(8)]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        text = "".join(pool.map(run, chunks))
    found = {p: [] for p in paths}
    for line in text.splitlines():
        m = re.match(r"(\S+)\s+(\w+ \w+ +\d+ [\d:]+ \d+) UT = ", line)
        if not m:
            continue
        path, when = m.group(1), datetime.datetime.strptime(m.group(2), "%a %b %d %H:%M:%S %Y")
        found[path].append(int(when.replace(tzinfo=datetime.timezone.utc).timestamp()))
    return found


def record_offsets(record):
    """(offset, dst) at a UTC second, as the plugin reads a record: the stored changes, and the
    rule from the last one on."""
    initial, stored, footer = record
    rule = make_tz_table.parse_rule(footer) if footer else None
    changes = make_tz_table.rule_changes(rule, 1969, 2101) if rule else []
    times = [t for t, _ in stored]

    def at(t):
        if rule and (not times or t >= times[-1]):
            return make_tz_table.rule_at(changes, t, rule)
        i = bisect.bisect_right(times, t) - 1
        return stored[i][1] if i >= 0 else initial
    return at


def zoneinfo_offsets(path):
    with open(path, "rb") as f:
        zone = zoneinfo.ZoneInfo.from_file(f)

    def at(t):
        d = datetime.datetime.fromtimestamp(t, datetime.timezone.utc).astimezone(zone)
        return int(d.utcoffset().total_seconds()), int(d.dst() != datetime.timedelta(0))
    return at


class Trees(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zonaro-tzgen-")

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_slim_and_fat_files_give_the_offsets_zoneinfo_reads_from_them(self):
        for form in ("slim", "fat"):
            with self.subTest(form=form):
                tree = make_tree(self.root, form, form)
                rc, err = generate(tree, os.path.join(self.root, form + ".cpp"))
                self.assertEqual(rc, 0, err)
                files = make_tz_table.zone_files(tree, make_tz_table.read_names(tree))
                self.assertEqual(sorted(files), sorted(ZONES + [link for _, link in LINKS]))
                for name in ZONES:
                    path = files[name]
                    ours, theirs = record_offsets(make_tz_table.zone_record(path)[:3]), zoneinfo_offsets(path)
                    _, transitions, _ = make_tz_table.read_tzif(path)
                    instants = set(range(0, END, WEEK))
                    for t, _ in transitions:
                        if 0 < t < END:
                            instants.update((t - 1, t, t + 1))
                    wrong = [t for t in sorted(instants) if ours(t) != theirs(t)]
                    self.assertEqual(wrong[:3], [], "%s (%s): %d instants differ" % (name, form, len(wrong)))

    def test_the_whole_database_compiled_slim_gives_what_zoneinfo_reads_from_it(self):
        # zic's slim files end where their rule takes over, and one may end on a transition its
        # rule does not continue (America/Ojinaga in 2025b): the table follows the file as
        # zoneinfo reads it, and names such files as it is made.
        tree = os.path.join(self.root, "slim")
        os.makedirs(tree)
        source = os.path.join(ARGS.zoneinfo, "tzdata.zi")
        subprocess.run([ARGS.zic, "-b", "slim", "-d", tree, source], check=True)
        shutil.copy(source, tree)
        rc, out = generate_output(tree, os.path.join(self.root, "slim.cpp"))
        self.assertEqual(rc, 0, out)
        files = make_tz_table.zone_files(tree, make_tz_table.read_names(tree))
        disagreeing = [n for n in files if footer_disagrees(files[n])]
        line = [l for l in out.splitlines() if "own rule does not continue" in l]
        self.assertEqual([l.rsplit(": ", 1)[1] for l in line],
                         [", ".join(sorted(disagreeing, key=str.lower))] if disagreeing else [])
        changes = zdump_changes(sorted(set(files.values())))
        wrong = []
        for name, path in sorted(files.items()):
            ours, theirs = record_offsets(make_tz_table.zone_record(path)[:3]), zoneinfo_offsets(path)
            _, transitions, _ = make_tz_table.read_tzif(path)
            instants = set()
            for t in changes[path] + [t for t, _ in transitions if START <= t < END_2037]:
                instants.update((t - MINUTE, t, t + MINUTE))
            if theirs(JAN_2030) != theirs(JUL_2030):   # zdump's changes were read
                self.assertTrue(any(JAN_2030 < t < JUL_2030 for t in changes[path]), name)
            wrong += ["%s at %d: %s, zoneinfo %s" % (name, t, ours(t), theirs(t))
                      for t in sorted(instants) if ours(t) != theirs(t)]
        self.assertEqual(wrong[:5], [], "%d instants differ" % len(wrong))

    def test_links_without_files_are_read_from_their_zones(self):
        whole = make_tree(self.root, "whole", "fat")
        self.assertEqual(generate(whole, os.path.join(self.root, "whole.cpp"))[0], 0)
        for _, link in LINKS:
            os.remove(os.path.join(whole, link))
        rc, err = generate(whole, os.path.join(self.root, "links-apart.cpp"))
        self.assertEqual(rc, 0, err)
        for target, link in LINKS:
            self.assertIn("%s has no file; read from %s" % (link, target), err)
        with open(os.path.join(self.root, "whole.cpp"), "rb") as a, \
                open(os.path.join(self.root, "links-apart.cpp"), "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_a_zone_without_a_file_is_left_out_and_named(self):
        tree = make_tree(self.root, "tree", "slim")
        os.remove(os.path.join(tree, "Asia/Tokyo"))
        os.remove(os.path.join(tree, "Japan/Tokyo"))   # its link has nothing to be read from either
        out = os.path.join(self.root, "out.cpp")
        rc, err = generate(tree, out)
        self.assertEqual(rc, 0, err)
        self.assertIn("Asia/Tokyo has no file; left out", err)
        self.assertIn("Japan/Tokyo has no file; left out", err)
        with open(out, encoding="ascii") as f:
            table = f.read()
        self.assertNotIn("Tokyo", table)
        self.assertIn('"America/Nuuk"', table)

    def test_the_machine_database_without_its_link_files_gives_the_same_tables(self):
        # As a distribution that ships the old link names in a package of their own.
        names = make_tz_table.read_names(ARGS.zoneinfo)
        apart = os.path.join(self.root, "apart")
        os.makedirs(apart)
        shutil.copy(os.path.join(ARGS.zoneinfo, "tzdata.zi"), apart)
        for name, target in names.items():
            if target is None and os.path.isfile(os.path.join(ARGS.zoneinfo, name)):
                os.makedirs(os.path.dirname(os.path.join(apart, name)), exist_ok=True)
                shutil.copy(os.path.join(ARGS.zoneinfo, name), os.path.join(apart, name))
        self.assertFalse(os.path.exists(os.path.join(apart, "US/Eastern")))
        for script in ("make_tz_table.py", "zoneinfo_expected.py", "zoneinfo_standard.py"):
            with self.subTest(script=script):
                outputs = []
                for tree in (ARGS.zoneinfo, apart):
                    out = os.path.join(self.root, "%s-%d.out" % (script, len(outputs)))
                    run = subprocess.run([sys.executable, os.path.join(TZGEN, script), "--zoneinfo", tree,
                                          "--out", out], capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    with open(out, "rb") as f:
                        outputs.append(f.read())
                self.assertEqual(outputs[0], outputs[1])


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--zoneinfo", default="/usr/share/zoneinfo")
    ap.add_argument("--zic", default="zic")
    ap.add_argument("--zdump", default="zdump")
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
