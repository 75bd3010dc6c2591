#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a committed C++ file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "Formatting: clean"
