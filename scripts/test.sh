#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the normal build with the
# exhaustive tests that the fast loop leaves out, the same suite (those
# tests sampled) under AddressSanitizer and UndefinedBehaviorSanitizer, a
# short run of each fuzz target, clang-tidy, and the Debian package (made
# from the normal build): its checks and its installation on a fresh
# Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh clang libclang-rt-14-dev

scripts/check-format.sh

cmake --preset default
cmake --build build
ctest --preset default
ctest --preset exhaustive

cmake --preset asan
cmake --build build-asan
ctest --preset asan

scripts/fuzz.sh "${K7_FUZZ_SECONDS:-20}"

scripts/check-tidy.sh
scripts/check-package.sh
scripts/check-deb-install.sh
scripts/cross.sh
