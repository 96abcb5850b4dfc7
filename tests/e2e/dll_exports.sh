#!/usr/bin/env bash
# zonaro.dll is a DLL of its build's architecture (ZONARO_ARCH: win32, the default, or win64)
# exporting exactly the four entry points, undecorated, and importing only from Quarn.exe and
# system DLLs (no runtime DLL of the compiler).
set -euo pipefail
dll="$2"
fail() { echo "FAIL: $*"; exit 1; }
case "${ZONARO_ARCH:-win32}" in
  win32) objdump=i686-w64-mingw32-objdump; format=pei-i386 ;;
  win64) objdump=x86_64-w64-mingw32-objdump; format=pei-x86-64 ;;
  *) fail "unknown architecture ${ZONARO_ARCH}" ;;
esac
dump="$("$objdump" -p "$dll")"

grep -q "file format $format\$" <<<"$dump" || fail "not a $format image"

exports="$(awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^[[:space:]]*\[/{print $NF} t&&/^$/{t=0}' <<<"$dump" | sort | tr '\n' ' ')"
[ "$exports" = "beginPlugin beginPluginEx endPlugin pluginInfo " ] || fail "exports are '$exports'"

imports="$(grep -E '^[[:space:]]*DLL Name:' <<<"$dump" | awk '{print tolower($3)}' | sort -u | tr '\n' ' ')"
for d in $imports; do
  case "$d" in
    quarn.exe|kernel32.dll|user32.dll|gdi32.dll|wininet.dll|ws2_32.dll|shell32.dll|advapi32.dll|msvcrt.dll|msimg32.dll|comctl32.dll) ;;
    *) fail "unexpected import $d (imports: $imports)" ;;
  esac
done
grep -qx 'quarn.exe' <<<"$(tr ' ' '\n' <<<"$imports")" || fail "does not import from Quarn.exe"
echo "exports: $exports"
echo "imports: $imports"
