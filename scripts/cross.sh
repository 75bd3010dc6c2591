#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The calculator on other platforms: the core, store and k7pll cross-built
# for 64-bit ARM Linux, their test suites
# run under qemu-aarch64 and k7pll's outputs compared byte for byte with
# the x86-64 build; and the same built for 64-bit Windows with MinGW-w64
# (compiled, not run).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh g++-aarch64-linux-gnu qemu-user googletest g++-mingw-w64-x86-64

cmake --preset aarch64 >/dev/null
cmake --build build-aarch64
ctest --preset aarch64
scripts/compare-aarch64.sh

cmake --preset mingw >/dev/null
cmake --build build-mingw
