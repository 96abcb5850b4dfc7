#!/usr/bin/env bash
# Builds both release zips: the 32-bit and the 64-bit plugin, each with its page and samples.
# Usage: scripts/package.sh   (prints the two zips' paths)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target package >/dev/null
  ls "build/$preset"/zonaro-*-"$preset".zip
done
