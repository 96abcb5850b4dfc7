#!/usr/bin/env python3
"""Writes the simple case folding table of src/common/case_fold.cpp from Unicode's CaseFolding.txt.

Every mapping of status C (common) and S (simple) is kept, so that a name folds as Unicode's
simple case folding folds it: one code point to one, accents kept. Mappings are packed in runs
of code points that step by 1 or 2 and fold by the same distance.

usage: make_fold_table.py [CaseFolding.txt] > src/common/case_fold_table.h
"""
import sys


def read_mappings(path):
    mappings = {}
    version = ""
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# CaseFolding-"):
                version = line[2:].strip()
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            code, status, target = [p.strip() for p in line.split(";")[:3]]
            if status in ("C", "S"):
                mappings[int(code, 16)] = int(target, 16)
    return version, mappings


def pack(mappings):
    runs = []
    for code in sorted(mappings):
        delta = mappings[code] - code
        if runs:
            first, count, stride, d = runs[-1]
            last = first + (count - 1) * stride
            if d == delta and count == 1 and code - first in (1, 2):
                runs[-1] = (first, 2, code - first, d)
                continue
            if d == delta and count > 1 and code == last + stride:
                runs[-1] = (first, count + 1, stride, d)
                continue
        runs.append((code, 1, 1, delta))
    return runs


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/CaseFolding.txt"
    version, mappings = read_mappings(path)
    runs = pack(mappings)
    out = sys.stdout
    out.write("// Made by tools/casefold/make_fold_table.py from %s: do not edit.\n" % version)
    out.write("// {first code point, count, stride, distance to the folded code point}, sorted.\n")
    out.write("static const FoldRun kFoldRuns[] = {\n")
    for first, count, stride, delta in runs:
        out.write("    {0x%04X, %d, %d, %d},\n" % (first, count, stride, delta))
    out.write("};\n")


if __name__ == "__main__":
    main()
