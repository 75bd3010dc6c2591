#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculator on other platforms. 64-bit ARM Linux: the core, store and
# k7pll cross-built, their test suites run under qemu-aarch64 and k7pll's
# outputs compared byte for byte with the x86-64 build. 64-bit Windows: the
# same built with MinGW-w64, its runtimes linked in (k7pll.exe imports system
# DLLs only), the test suites and the output comparison run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh g++-aarch64-linux-gnu qemu-user googletest g++-mingw-w64-x86-64 \
  binutils-mingw-w64-x86-64 wine64

cmake --preset aarch64 >/dev/null
cmake --build build-aarch64
ctest --preset aarch64
scripts/compare-outputs.sh aarch64

cmake --preset mingw >/dev/null
cmake --build build-mingw

# A Windows machine with nothing installed has the system DLLs alone.
imports=$(x86_64-w64-mingw32-objdump -p build-mingw/cli/k7pll.exe | awk '/DLL Name:/ { print $3 }')
echo "k7pll.exe imports:" $imports
if grep -viE '^(kernel32|msvcrt|user32|advapi32|shell32|ole32|ws2_32)\.dll$' <<<"$imports"; then
  echo "k7pll.exe imports the DLLs above, which are not Windows' own" >&2
  exit 1
fi

# One Wine prefix for the run, made once, and one Wine server kept alive for
# the many starts of the tests and the comparison.
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/build-mingw/wine}
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  start=$SECONDS
  scripts/wine-run.sh wineboot --init
  "$wineserver" -w
  echo "Wine prefix $WINEPREFIX made in $((SECONDS - start)) s"
fi
"$wineserver" -p
trap '"$wineserver" -k || true' EXIT
# The first start in a new prefix finishes its set-up and can take long on a
# loaded machine; taken here, it does not eat the tests' discovery time.
timeout 600 scripts/wine-run.sh build-mingw/cli/k7pll.exe --version
ctest --preset mingw
scripts/compare-outputs.sh windows
