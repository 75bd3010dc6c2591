#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK7_BUILD_TESTS=ON -DK7_BUILD_BENCH=ON -DK7_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure
