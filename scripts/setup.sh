#!/usr/bin/env bash
# Installs what building and testing need on Debian 12: the native and the
# mingw-w64 i686 and x86_64 toolchains, GoogleTest/Benchmark, clang (libFuzzer), Wine (32- and
# 64-bit, with its preloaders), Xvfb and the DejaVu faces that the font tests draw in besides
# the default one, openssl and curl for the loopback HTTPS server and the download benchmark,
# nginx for the conditional downloads, tinyproxy for downloads through a proxy, and Chromium for the readme page.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

pkgs=(cmake ninja-build g++ make python3 tzdata
      googletest libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
      g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
      g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
      wine wine32:i386 wine64 xvfb xauth x11-utils fonts-dejavu-core
      openssl curl)

# Wine's preloader reserves the address ranges Windows programs need before anything else is
# mapped. Debian only suggests it, and without it a program now and then dies silently while
# it starts (exit 0 or 1, no output), mostly under load.
pkgs+=(wine32-preloader:i386 wine64-preloader)

# Headless Chromium renders the readme page for its test.
pkgs+=(chromium)

# A real web server for the conditional downloads' tests, which start it themselves on
# 127.0.0.1 (scripts/with-nginx.sh); the package's own service is never started.
pkgs+=(nginx)

# A real proxy for the download's tests through one, which start it themselves on 127.0.0.1;
# the package's own service is never started.
pkgs+=(tinyproxy)

# Unicode's CaseFolding.txt, which the test of the names' folding table compares with.
pkgs+=(unicode-data)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi

for p in "${pkgs[@]}"; do have "$p" || need+=("$p"); done

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # No service of a package (nginx's on port 80) is started while it installs.
  policy=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    policy=/usr/sbin/policy-rc.d
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod +x "$policy"
  fi
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  if [ -n "$policy" ]; then $SUDO rm -f "$policy"; fi
fi

# The posix-threads variant is the one GoogleTest's threading needs.
for t in i686-w64-mingw32-g++-posix i686-w64-mingw32-gcc-posix \
         x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix; do
  command -v "$t" >/dev/null || { echo "setup: $t missing after install" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "setup: wine missing after install" >&2; exit 1; }
[ -x /usr/sbin/nginx ] || { echo "setup: nginx missing after install" >&2; exit 1; }
[ -x /usr/bin/tinyproxy ] || { echo "setup: tinyproxy missing after install" >&2; exit 1; }
[ -x /usr/lib/wine/wine64 ] || { echo "setup: wine64 missing after install" >&2; exit 1; }
for l in wine-preloader wine64-preloader; do
  [ -x "/usr/lib/wine/$l" ] || { echo "setup: $l missing after install" >&2; exit 1; }
done
echo "setup: toolchain ready"
