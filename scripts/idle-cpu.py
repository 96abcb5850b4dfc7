#!/usr/bin/env python3
"""The idle cost of the plugin as the machine pays it: the CPU time of Quarn.exe and of its
prefix's wineserver at steady state (once the start has settled), in three sides run at the same
time, each in a Wine prefix of its own: Quarn.exe alone, Quarn.exe with a bare plugin whose only
work is the clock's 250 ms timer, and Quarn.exe with the plugin. Running them together puts a
change of the machine's load on every side alike; the sides move to the next prefix every
round, so what differs between the prefixes falls on every side alike too.

CPU time is read from each thread's scheduler statistics (nanoseconds; the clock ticks of
/proc/PID/stat count 10 ms each, too coarse for a thousandth of a core over a minute), sampled
every half second, so that a thread ending within the measurement keeps all but its last half
second and a thread starting within it counts whole.

The pointer's cost is measured the same way, in two sides with the plugin, each with a display
of its own (a display has one pointer): one moves the real pointer onto the clock, where it then
rests, the other moves it to a spot where there is nothing; the move comes a second into
the measurement, so that the tip's delay, its showing, its time on screen and its going all fall
inside it.

Usage: idle-cpu.py SECONDS ROUNDS QUARN.exe FOLDER PLUGIN.dll BARE.dll WINEDIR WINEDIR WINEDIR
       idle-cpu.py --pointer SECONDS ROUNDS QUARN.exe FOLDER PLUGIN.dll WINEDIR WINEDIR
Prints, for every round, a line for each side ("alone", "bare" and "with", or "elsewhere" and
"resting"): "SIDE RATE quarn RATE wineserver RATE", RATE being CPU seconds a second, of both
processes and of each. Each WINEDIR is a folder scripts/wine-env.sh prepared a win32 prefix in
(its prefix/ folder); DISPLAY names the display of the idle sides, and each pointer side uses
the display its WINEDIR started (its xvfb.display file)."""
import os
import shutil
import subprocess
import sys
import time

SETTLE = 8     # seconds for Wine, the host and the plugin to start and settle
SAMPLE = 0.5   # seconds between two readings of the threads' times
MARGIN = 20    # seconds each Quarn.exe idles past the measurement: the three start at different times
IDLE_SIDES = ("alone", "bare", "with")
POINTER_SIDES = ("elsewhere", "resting")
# Where the pointer sides' clock floats, and the empty spot the pointer goes to on the other side.
CLOCK_AT = (100, 600)
NOWHERE = (700, 100)
HERE = os.path.dirname(os.path.abspath(__file__))


def thread_times(pid):
    """Nanoseconds on a CPU of each living thread of a process."""
    found = {}
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return found
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                found[tid] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue
    return found


class Meter:
    """The CPU time processes spend from the first reading on, each process's apart."""

    def __init__(self, pids):
        self.pids = pids
        self.last = {}
        self.spent = dict((pid, 0) for pid in pids)
        self.started = False

    def read(self):
        for pid in self.pids:
            for tid, ns in thread_times(pid).items():
                if self.started:
                    self.spent[pid] += ns - self.last.get((pid, tid), 0)
                self.last[(pid, tid)] = ns
        self.started = True


def wineserver_pid(prefix):
    """The server of a prefix: it works in the folder named after the prefix's device and inode."""
    st = os.stat(prefix)
    name = "server-%x-%x" % (st.st_dev, st.st_ino)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as f:
                comm = f.read().strip()
            if comm.startswith("wineserver") and os.path.basename(os.readlink("/proc/%s/cwd" % entry)) == name:
                return int(entry)
        except OSError:
            continue
    return None


def descendants(pid):
    found = []
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, tid)) as f:
                for child in f.read().split():
                    found.append(int(child))
                    found.extend(descendants(int(child)))
    except OSError:
        pass
    return found


def quarn_pid(started):
    for pid in descendants(started):
        try:
            with open("/proc/%d/comm" % pid) as f:
                if f.read().strip() == "Quarn.exe":
                    return pid
        except OSError:
            continue
    return None


def start(side, seconds, quarn, folder, plugin, winedir, pointer=None):
    """Starts Quarn.exe in a prefix; returns the run and its log. pointer is the script's
    "pointer" command's arguments, given a second into the measurement."""
    script = os.path.join(folder, "idle-%s.script" % side)
    log = os.path.join(folder, "idle-%s.log" % side)
    total = (SETTLE + seconds + MARGIN) * 1000
    with open(script, "w") as f:
        if pointer:
            f.write("wait %d\npointer %s\nwait %d\nstop\n" % ((SETTLE + 1) * 1000, pointer, total - (SETTLE + 1) * 1000))
        else:
            f.write("wait %d\nstop\n" % total)
    env = dict(os.environ, ZONARO_WINE_ARCH="win32", ZONARO_WINE_DIR=winedir,
               ZONARO_WINE_TIMEOUT=str(seconds + SETTLE + MARGIN + 120))
    if pointer:
        with open(os.path.join(winedir, "xvfb.display")) as f:
            env["DISPLAY"] = ":" + f.read().strip()
    args = [os.path.join(HERE, "wine-run.sh"), quarn, "--log", log, "--script", script] + ([plugin] if plugin else [])
    return subprocess.Popen(args, stdout=subprocess.DEVNULL, env=env), log


def one_round(number, seconds, quarn, folders, plugins, winedirs, pointers, sides):
    runs = {}
    for i, side in enumerate(sides):
        runs[side] = start(side, seconds, quarn, folders[side], plugins[side], winedirs[(i + number) % len(winedirs)],
                           pointers.get(side))
    pids = {}
    deadline = time.time() + 90
    for i, side in enumerate(sides):
        run = runs[side][0]
        pid = None
        while pid is None and time.time() < deadline and run.poll() is None:
            time.sleep(0.2)
            pid = quarn_pid(run.pid)
        server = wineserver_pid(os.path.join(winedirs[(i + number) % len(winedirs)], "prefix"))
        if pid is None or server is None:
            for r, _ in runs.values():
                r.wait()
            sys.exit("idle-cpu: no Quarn.exe or no wineserver found (%s)" % side)
        pids[side] = (pid, server)
    time.sleep(SETTLE)
    meters = {side: Meter(pids[side]) for side in sides}
    for m in meters.values():
        m.read()
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        time.sleep(min(SAMPLE, max(0.0, seconds - (time.monotonic() - t0))))
        for m in meters.values():
            m.read()
    elapsed = time.monotonic() - t0
    # A Quarn.exe gone before the last reading idled for less than the measurement.
    ended = [side for side in sides if not os.path.exists("/proc/%d" % pids[side][0])]
    failed = [side for side in sides if runs[side][0].wait() != 0]
    if ended or failed:
        sys.exit("idle-cpu: Quarn.exe %s" % ("ended early (%s)" % ", ".join(ended) if ended else
                                            "failed (%s)" % ", ".join(failed)))
    for side in sides:
        if side in ("with",) + POINTER_SIDES and "subscribe " not in open(runs[side][1], errors="replace").read():
            sys.exit("idle-cpu: the plugin did not start (%s)" % side)
        if side in pointers and "script error" in open(runs[side][1], errors="replace").read():
            sys.exit("idle-cpu: the pointer was not moved (%s)" % side)
    return {side: [meters[side].spent[pid] / 1e9 / elapsed for pid in pids[side]] for side in sides}


def pointer_folder(folder, side, plugin):
    """A plugin folder of the side's own: the plugin, the sample list and a clock floating at CLOCK_AT."""
    path = os.path.join(folder, side)
    os.makedirs(path, exist_ok=True)
    shutil.copy(plugin, path)
    shutil.copy(os.path.join(os.path.dirname(plugin), "zonaro.ini"), path)
    with open(os.path.join(path, "zonaro.rc"), "w") as f:
        f.write("zonaro.x: %d\r\nzonaro.y: %d\r\nzonaro.autocycle: false\r\n" % CLOCK_AT)
    return os.path.join(path, os.path.basename(plugin))


def main():
    args = sys.argv[1:]
    pointer = bool(args) and args[0] == "--pointer"
    if pointer:
        args = args[1:]
    seconds, rounds, quarn, folder = int(args[0]), int(args[1]), args[2], args[3]
    if pointer:
        sides = POINTER_SIDES
        plugins = {side: pointer_folder(folder, side, args[4]) for side in sides}
        pointers = {"elsewhere": "%d %d" % NOWHERE, "resting": "0"}
        winedirs = args[5:]
    else:
        sides = IDLE_SIDES
        plugins = {"alone": None, "bare": args[5], "with": args[4]}
        pointers = {}
        winedirs = args[6:]
    folders = {side: os.path.dirname(plugins[side]) if pointer else folder for side in sides}
    if not thread_times(os.getpid()):
        sys.exit("idle-cpu: this kernel gives no scheduler statistics (/proc/PID/task/TID/schedstat)")
    if len(winedirs) != len(sides):
        sys.exit("idle-cpu: give one Wine folder for each of the %d sides" % len(sides))
    for number in range(rounds):
        rates = one_round(number, seconds, quarn, folders, plugins, winedirs, pointers, sides)
        for side in sides:
            host, server = rates[side]
            print("%s %.7f quarn %.7f wineserver %.7f" % (side, host + server, host, server), flush=True)


main()
