#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the normal build with the
# exhaustive tests that the fast loop leaves out, the fast suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, a
# short run of each fuzz target, clang-tidy, and the Debian package (made
# from the normal build): its checks and its installation on a fresh
# Debian 12; the page in headless Chromium; the core on LLVM's libc++;
# and the other platforms (64-bit ARM under qemu, Windows under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's start, in minutes and seconds since this script began, so that
# a slow step shows in the log.
step() { printf '\n=== %d:%02d %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }
trap 'step "end, status $?"' EXIT

step dependencies
source scripts/deps.sh clang libclang-rt-14-dev emscripten zopfli nodejs

step format
scripts/check-format.sh

step "default build and tests"
cmake --preset default
cmake --build build
ctest --preset default
ctest --preset exhaustive

step "web module"
# The core in WebAssembly, against k7pll output by output.
cmake --preset web
cmake --build build-web
node scripts/compare-web.js build/cli/k7pll build-web/web/k7pll.js

step page
# The page, in Debian's Chromium, headless, against this build's k7pll.
page=$(scripts/web.sh | tail -n 1)
k7_web_tools=(chromium)
command -v npm >/dev/null || k7_web_tools+=(npm)
source scripts/deps.sh "${k7_web_tools[@]}"
(cd tests/web && npm ci --no-audit --no-fund && K7_PAGE="$page" K7PLL="$PWD/../../build/cli/k7pll" node --test)

step asan
cmake --preset asan
cmake --build build-asan
ctest --preset asan

step fuzz
scripts/fuzz.sh "${K7_FUZZ_SECONDS:-20}"

step tidy
scripts/check-tidy.sh

step package
scripts/check-package.sh

step "Debian 12 install"
scripts/check-deb-install.sh

step "LLVM libc++"
scripts/check-libcxx.sh

step "ARM and Windows"
scripts/cross.sh
