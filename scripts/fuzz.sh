#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 20), starting from its committed seed corpus. Findings
# land in build-fuzz/findings/<target>/; the exit status is non-zero when a
# target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
source scripts/deps.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build build-fuzz
status=0
# Scratch files go to memory-backed storage when there is some.
base=/dev/shm; [ -w "$base" ] || base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$base/k7fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for exe in build-fuzz/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  seeds=$PWD/fuzz/corpus/${name#fuzz_}
  work=$PWD/build-fuzz/corpus/$name
  findings=$PWD/build-fuzz/findings/$name
  mkdir -p "$work" "$findings"
  echo "== $name: ${seconds}s"
  if ! TMPDIR=$scratch "$exe" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$seeds" >"$findings/log" 2>&1; then
    status=1
    tail -40 "$findings/log"
  fi
  grep -E '^Done|stat::number_of_executed_units' "$findings/log" || true
done
exit $status
