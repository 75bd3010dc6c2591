#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
cmake --preset default >/dev/null
cmake --build build --target k7calc
exec ./build/ui/k7calc "$@"
