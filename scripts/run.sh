#!/usr/bin/env bash
# Builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK7_BUILD_TESTS=OFF -DK7_BUILD_BENCH=OFF >/dev/null
cmake --build build --target k7calc
exec ./build/ui/k7calc "$@"
