#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs them side by side, each
# for the given number of seconds (default 20), starting from its committed
# seed corpus. Findings land in build-fuzz/findings/<target>/; the exit
# status is non-zero when a target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
source scripts/deps.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build build-fuzz
# Scratch files go to memory-backed storage when there is some.
base=/dev/shm; [ -w "$base" ] || base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$base/k7fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The targets run side by side: each for its seconds of wall time, so the
# step takes one target's time, not the sum of them.
names=()
pids=()
for exe in build-fuzz/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  seeds=$PWD/fuzz/corpus/${name#fuzz_}
  work=$PWD/build-fuzz/corpus/$name
  findings=$PWD/build-fuzz/findings/$name
  mkdir -p "$work" "$findings" "$scratch/$name"
  TMPDIR=$scratch/$name "$exe" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "$seeds" >"$findings/log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
echo "== ${names[*]}: ${seconds}s each, side by side"
status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log=$PWD/build-fuzz/findings/$name/log
  if ! wait "${pids[$i]}"; then
    status=1
    echo "== $name failed:"
    tail -40 "$log"
  fi
  echo "== $name: $(grep -E '^Done|stat::number_of_executed_units' "$log" | tr '\n' ' ')"
done
exit $status
