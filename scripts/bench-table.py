#!/usr/bin/env python3
"""The benchmark table from the figures scripts/bench.sh collected in WORK; exits 1 when a row
misses its target. A row whose difference from its floor is smaller than the run's noise (the
standard deviation of that difference over the run's repetitions) says so, and counts as no miss.

Usage: bench-table.py WORK SECONDS [POINTER_SECONDS]"""
import json
import math
import re
import sys

work, seconds = sys.argv[1], int(sys.argv[2])
pointer_seconds = int(sys.argv[3]) if len(sys.argv) > 3 else None


def t(ns):
    """Nanoseconds, readable."""
    if abs(ns) < 1e3:
        return "%.1f ns" % ns
    if abs(ns) < 1e6:
        return "%.1f µs" % (ns / 1e3)
    return "%.2f ms" % (ns / 1e6)


clock, clock_sd = {}, {}
for b in json.load(open(work + "/clock.json"))["benchmarks"]:
    scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
    if b.get("aggregate_name") == "median":
        clock[b["run_name"]] = b["real_time"] * scale
    if b.get("aggregate_name") == "stddev":
        clock_sd[b["run_name"]] = b["real_time"] * scale


def native(name, floor):
    """A Google Benchmark pair: medians of the repetitions, the noise of their difference."""
    a, b = "BM_" + name, "BM_" + floor
    return clock[a], clock[b], math.hypot(clock_sd[a], clock_sd[b])


def figures(path):
    """"KEY VALUE" lines of a Wine benchmark."""
    found = {}
    for line in open(path).read().splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                found[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return found


wine = {}
for name in ("paint", "list", "window"):
    wine.update(figures("%s/%s.txt" % (work, name)))


def measured(key):
    """A Wine pair in microseconds: the medians of both sides and the noise of the difference."""
    return tuple(wine["%s-%s-us" % (key, side)] * 1e3 for side in ("plugin", "floor", "noise"))


rows = [
    ("idle clock tick (minute unchanged: the clock read, nothing broken down)", native("IdleTick", "BareTimeGmtime"),
     "bare `time` + `gmtime`", 1.2),
    ("the clock's `WM_TIMER` tick of the plugin window under Wine, minute unchanged", measured("tick"),
     "a bare window's `WM_TIMER` doing `time` + `gmtime`", 1.2),
    ("recomputing 1,000 entries", native("Recompute1000", "Strftime1000"), "1,000 bare `strftime`", 2),
    ("recomputing 1,000 entries naming tz zones", native("Recompute1000Zones", "Recompute1000"),
     "the same with rule codes", 2),
    ("local time of 1,000 tz zones, no formatting", native("LocalTime1000Zones", "LocalTime1000Codes"),
     "1,000 rule-code computations", 2),
    ("the tooltip's text of 10,000 zones, every line (day, difference, class)", native("GlanceText10000", "FormatEach10000"),
     "formatting their 10,000 time texts, each on its own", 2),
    ("the minute's recompute and tooltip, 10,000 zones, every shown line with a change of clocks coming",
     native("MinuteChangesComing10000", "MinuteNoChanges10000"), "the same zones with none coming", 1.1),
    ("the minute's recompute and tooltip rebuild, 10,000 zones, under Wine", measured("minute10000"),
     "10,000 bare `strftime`", 2),
    ("one paint of the clock into a memory DC under Wine", measured("memory-paint"),
     "create, fill and blit a bitmap of that size", 3),
    ("a real paint of the window under Wine (`RedrawWindow`, painted at once)", measured("paint"),
     "the same for a bare window of that size, painting as above", 1.5),
    ("loading a list of 10,000 zones under Wine", measured("list"), "reading its lines with `fgets`", 20),
]

status = 0


def verdict(difference, noise, over, shown=t):
    """The row's last words: within noise, met (nothing) or MISSED."""
    global status
    if abs(difference) < noise:
        return " (difference within the run's noise, ±%s)" % shown(noise)
    if over:
        status = 1
        return " MISSED"
    return ""


print("| what | time | floor | ratio | target |")
print("|---|---|---|---|---|")
for what, (v, floor, noise), floor_what, target in rows:
    ratio = v / floor
    print("| %s | %s | %s: %s | %.2fx | %gx%s |" % (what, t(v), floor_what, t(floor), ratio, target,
                                                   verdict(v - floor, noise, ratio > target)))
# The start-up rows: the host's reads (settings, style, the list's lines) are the host's cost,
# paid by any plugin with as many keys and lines; the target applies to what remains.
window_text = open(work + "/window.txt").read()
for zones, target in ((10, 2), (10000, 4)):
    key = "start%d" % zones
    v, floor, noise = measured(key)
    parts = [(name, float(us) * 1e3) for name, us in re.findall(r"^%s-part (\S+) ([\d.-]+)" % key, window_text, re.M)]
    host = sum(ns for name, ns in parts if name.startswith("host-"))
    own = v - host
    print("| start-up, `beginPlugin` to the first paint, %s zones (the host's reads: %s) | %s | "
          "a bare window registered, created, shown and painted: %s | %.2fx (without the host's reads: %.2fx) | "
          "%gx without the host's reads%s |"
          % ("{:,}".format(zones), t(host), t(v), t(floor), v / floor, own / floor, target,
             verdict(own - floor, noise, own / floor > target)))

print("| the tooltip's own rebuild of those 10,000 zones (the 60 lines a 768-pixel screen holds) | %s | | | |"
      % t(clock["BM_GlanceTip10000"]))
print("| one zone's offset at scattered instants (search + rule each time) | %s | | | |"
      % t(clock["BM_TzOffsetScatteredInstants"]))

heap = int(wine["heap-bytes"])
file_bytes = int(re.search(r"file-bytes (\d+)", open(work + "/list.txt").read()).group(1))
hr = heap / file_bytes
print("| heap of the 10,000-zone list | %.0f KB (%.0f bytes a zone) | the list file: %.0f KB | %.2fx | 3x%s |"
      % (heap / 1024, heap / 10000, file_bytes / 1024, hr, verdict(1, 0, hr > 3)))

download = open(work + "/download.txt").read()
d = dict(re.findall(r"^([\w-]+):\s+([\d.]+)", download, re.M))
d.update(figures(work + "/download.txt"))
if "download-plugin-us" in d and "curl-stored" in d:
    # Medians of the rounds, each replacing a copy written out to disk; the floor a bare process
    # of its own, as the download runs in the helper; curl beside, in place and storing as the
    # plugin does (a temporary file moved over the old copy).
    z, f, noise = (d["download-%s-us" % side] * 1e3 for side in ("plugin", "floor", "noise"))
    c, stored = (float(d[k]) * 1e9 for k in ("curl", "curl-stored"))
    print("| an %.0f MB list from a loopback server over the copy of an earlier day, `SynchronizeOnline` under Wine, "
          "its download in the helper process (median of %d) | %s | a bare process of its own making the same request "
          "through WinINet, the body into a temporary file moved over the old copy: %s (`curl` on the same URL over "
          "its old copy: %s; storing as the plugin does: %s) | %.2fx | 2x%s |"
          % (float(d["body"]) / 1e6, d["download-rounds"], t(z), t(f), t(c), t(stored), z / f,
             verdict(z - f, noise, z / f > 2)))
else:
    print("| the download against a bare process | %s | | | |" % download.strip().splitlines()[-1])
    if "not built" not in download:
        status = 1

# The idle sides ran together, round by round: each round's differences pair its sides.
def sides_of(path, sides=None):
    """Each side's rates of a run of idle-cpu.py, in % of a core: "SIDE", "SIDEquarn", "SIDEwineserver";
    with sides given, only the lines of those."""
    found = {}
    for line in open(path).read().splitlines():
        words = line.split()
        if not words or (sides and words[0] not in sides):
            continue
        side = words[0]
        for name, rate in [("", words[1])] + list(zip(words[2::2], words[3::2])):
            found.setdefault(side + name, []).append(float(rate) * 100)
    return found


idle = sides_of(work + "/idle.txt")
rounds = len(idle["with"])


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def idle_row(what, side, floor_side, floor_what, target, target_what, runs=None, length=None):
    """A side against its floor: the medians of both, the median of the rounds' differences and
    their standard deviation as the noise."""
    runs = runs or idle
    added = [a - b for a, b in zip(runs[side], runs[floor_side])]
    mean = sum(added) / len(added)
    noise = math.sqrt(sum((x - mean) ** 2 for x in added) / (len(added) - 1)) if len(added) > 1 else 0
    share = median(added)
    parts = ", ".join("%s %.3f%%" % (shown, median([a - b for a, b in zip(runs[side + name], runs[floor_side + name])]))
                      for name, shown in (("quarn", "`Quarn.exe`"), ("wineserver", "its wineserver")))
    print("| %s (%d x %d s) | %.3f%% of a core | %s: %.3f%% | adds %.3f%% (%s) | %s%s |"
          % (what, len(runs[side]), length or seconds, median(runs[side]), floor_what, median(runs[floor_side]), share,
             parts, target_what, verdict(share, noise, target is not None and share > target,
                                         lambda n: "%.3f%% of a core" % n)))


idle_row("CPU of `Quarn.exe` and its wineserver idling at steady state with the plugin", "with", "alone",
         "`Quarn.exe` alone", 0.1, "adds at most 0.1% of a core")
idle_row("the same with a bare plugin instead: a window whose only work is the clock's 250 ms timer",
         "bare", "alone", "`Quarn.exe` alone", None, "none: the timer's own cost under Wine")
idle_row("the plugin against that bare plugin: what the plugin adds to its timer", "with", "bare",
         "the bare plugin", None, "none")

checks = figures(work + "/refresh.txt")
cp, cf, cn = (checks["check-%s-us" % side] * 1e3 for side in ("plugin", "floor", "noise"))
print("| the check of an 8 MB list nginx answers with 304, `SynchronizeOnline` with the copy's validators under Wine "
      "(median of %d) | %s | a bare process of its own making the same conditional request through WinINet: %s "
      "(curl's conditional request: %s) | %.2fx | 1.5x%s |"
      % (checks["check-rounds"], t(cp), t(cf), t(checks["check-curl-us"] * 1e3), cp / cf,
         verdict(cp - cf, cn, cp / cf > 1.5)))
print("| bytes nginx sends for a check of an unchanged list (headers and all) | %d | the full download of that list: "
      "%s | %.6fx | |" % (checks["bytes-304"], "{:,}".format(int(checks["bytes-full"])),
                          checks["bytes-304"] / checks["bytes-full"]))
print("| the longest the shell's thread spends on one message while a background check waits on a server that "
      "stalls for 15 s | %s | the same plugin with no check running: %s | | at most 100 ms%s |"
      % (t(checks["stall-longest-ms"] * 1e6), t(checks["stall-idle-longest-ms"] * 1e6),
         verdict(1, 0, checks["stall-longest-ms"] > 100)))
refresh = sides_of(work + "/refresh.txt", ("alone", "plain", "refresh"))
idle_row("CPU of `Quarn.exe` and its wineserver with the plugin online and `zonaro.online.refresh: 60`, after its "
         "first check", "refresh", "plain", "the same without the refresh", 0.05, "adds at most 0.05% of a core",
         refresh)

if pointer_seconds:
    pointer = sides_of(work + "/pointer.txt")
    idle_row("CPU of `Quarn.exe` and its wineserver with the pointer moved onto the clock, where it rests: the tip's "
             "delay, the tip shown and gone", "resting", "elsewhere", "the pointer moved to where there is nothing",
             0.05, "adds at most 0.05% of a core", pointer, pointer_seconds)

for zones in (10, 10000):
    parts = re.findall(r"^start%d-part (\S+) ([\d.-]+)" % zones, window_text, re.M)
    print("\nstart-up with %s zones, where the time goes: %s" % (
        "{:,}".format(zones), ", ".join("%s %s" % (name.replace("-", " "), t(float(us) * 1e3)) for name, us in parts)))
print("\nidle, what each round added to `Quarn.exe` alone, in %% of a core: with the plugin %s; with the bare plugin %s"
      % tuple(", ".join("%.3f" % (a - b) for a, b in zip(idle[side], idle["alone"])) for side in ("with", "bare")))
if pointer_seconds:
    print("\nthe pointer at rest on the clock, what each round added to the pointer elsewhere, in %% of a core: %s"
          % ", ".join("%.3f" % (a - b) for a, b in zip(pointer["resting"], pointer["elsewhere"])))
sys.exit(status)
