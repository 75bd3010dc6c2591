#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy (the checks in .clang-tidy) over the core, the store and the
# tool, with the compile commands of the default build; fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh clang-tidy
[ -f build/compile_commands.json ] || { cmake --preset default >/dev/null; }
# Generated headers (k7/version.h) must exist before the sources are read.
cmake --build build --target k7pll >/dev/null
# The Windows platform file has no compile command here: the MinGW build
# checks it.
mapfile -t files < <(git ls-files 'core/*.cpp' 'store/*.cpp' 'cli/*.cpp' | grep -v '^store/platform_windows\.cpp$')
jobs=$(nproc 2>/dev/null || echo 2)
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 4 clang-tidy -p build --quiet 2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
echo "clang-tidy: ${#files[@]} files, no findings"
