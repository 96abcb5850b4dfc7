#!/usr/bin/env python3
"""The idle cost of the plugin as the machine pays it: Quarn.exe and the prefix's wineserver,
CPU time at steady state (after the start has settled), Quarn.exe alone and with the plugin in
turn, PAIRS times each.

Usage: idle-cpu.py SECONDS PAIRS QUARN.exe FOLDER PLUGIN.dll
Prints "alone RATE" and "with RATE" lines, RATE being CPU seconds a second of both processes.
Run with the environment of scripts/wine-env.sh (its WINEPREFIX names the wineserver)."""
import os
import subprocess
import sys
import time

SETTLE = 8  # seconds for Wine, the host and the plugin to start and settle


def cpu_seconds(pid):
    """User + system time of a process and all its threads, dead ones too."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_pid():
    """The server of our prefix: it works in the folder named after the prefix's device and inode."""
    st = os.stat(os.environ["WINEPREFIX"])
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
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if b"Quarn.exe" in f.read():
                    with open("/proc/%d/comm" % pid) as f:
                        if f.read().strip() == "Quarn.exe":
                            return pid
        except OSError:
            continue
    return None


def one_run(seconds, quarn, folder, plugin):
    script = os.path.join(folder, "idle.script")
    with open(script, "w") as f:
        f.write("wait %d\nstop\n" % ((SETTLE + seconds + 4) * 1000))
    args = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run.sh"), quarn,
            "--log", os.path.join(folder, "idle.log"), "--script", script] + ([plugin] if plugin else [])
    run = subprocess.Popen(args, stdout=subprocess.DEVNULL)
    deadline = time.time() + 60
    pid = None
    while pid is None and time.time() < deadline and run.poll() is None:
        time.sleep(0.2)
        pid = quarn_pid(run.pid)
    server = wineserver_pid()
    if pid is None or server is None:
        run.wait()
        sys.exit("idle-cpu: no Quarn.exe or no wineserver found")
    time.sleep(SETTLE)
    c0, s0, t0 = cpu_seconds(pid), cpu_seconds(server), time.monotonic()
    time.sleep(seconds)
    c1, s1, t1 = cpu_seconds(pid), cpu_seconds(server), time.monotonic()
    if run.wait() != 0:
        sys.exit("idle-cpu: Quarn.exe failed")
    if plugin and "subscribe " not in open(os.path.join(folder, "idle.log"), errors="replace").read():
        sys.exit("idle-cpu: the plugin did not start")
    return (c1 - c0 + s1 - s0) / (t1 - t0)


def main():
    seconds, pairs, quarn, folder, plugin = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
    for _ in range(pairs):
        print("alone %.6f" % one_run(seconds, quarn, folder, None), flush=True)
        print("with %.6f" % one_run(seconds, quarn, folder, plugin), flush=True)


main()
