#!/usr/bin/env python3
"""The includes of src/ form layers: each file uses only its own folder's files and those of
the layers below, and no two files (a .cpp and its header taken as one) need each other."""
import os
import re
import sys

# Top to bottom. The clock tick is the one Win32 file of clock/; the rest of clock/ is portable.
LAYERS = [
    ["plugin", "fetch"],
    ["window"],
    ["config", "clock/clock_tick", "clock/clock"],
    ["state"],
    ["host", "common", "clock"],
]


def layer_of(unit):
    best = None
    for depth, names in enumerate(LAYERS):
        for name in names:
            if unit == name or unit.startswith(name + "/"):
                # The longest name wins: clock/clock_tick before clock.
                if best is None or len(name) > len(best[1]):
                    best = (depth, name)
    return best[0] if best else None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    uses = {}
    for folder, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, f)
            unit = os.path.relpath(path, src).rsplit(".", 1)[0].replace(os.sep, "/")
            text = open(path, encoding="utf-8").read()
            for target in re.findall(r'#include "([^"]+)"', text):
                t = target.rsplit(".", 1)[0]
                if t != unit and os.path.exists(os.path.join(src, target)):
                    uses.setdefault(unit, set()).add(t)
    faults = []
    for unit, targets in sorted(uses.items()):
        for t in sorted(targets):
            a, b = layer_of(unit), layer_of(t)
            if a is None or b is None:
                faults.append(f"{unit} -> {t}: a folder without a layer")
            elif b < a:
                faults.append(f"{unit} -> {t}: includes a layer above its own")

    def reaches(start, goal):
        seen, todo = set(), [start]
        while todo:
            for n in uses.get(todo.pop(), ()):
                if n == goal:
                    return True
                if n not in seen:
                    seen.add(n)
                    todo.append(n)
        return False

    for unit, targets in sorted(uses.items()):
        for t in sorted(targets):
            if unit < t and reaches(t, unit):
                faults.append(f"{unit} and {t} need each other")
    for f in faults:
        print(f)
    print(f"{len(uses)} files with includes, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
