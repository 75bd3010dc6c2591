#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Byte comparison of k7pll between the x86-64 build (build/) and another
# platform's: `aarch64` (build-aarch64/, run under qemu-aarch64) or `windows`
# (build-mingw/, run under Wine). For both families and every table crystal
# and whole MHz of the oscillator lists, the bus list with every setting
# (buses --all-settings --format tsv) and the registers of every bus choice
# (registers --all --format tsv), and the oscillator lists themselves.
# Standard output, standard error and exit status must agree; the Windows
# build writes CRLF line ends, which are read as newlines. A job that differs
# is run once more, alone; fails on any difference that comes back.
set -euo pipefail
cd "$(dirname "$0")/.."
platform=${1:?usage: compare-outputs.sh aarch64|windows}
case $platform in
aarch64)
  source scripts/deps.sh g++-aarch64-linux-gnu qemu-user googletest
  other="qemu-aarch64 -L /usr/aarch64-linux-gnu build-aarch64/cli/k7pll"
  ;;
windows)
  source scripts/deps.sh g++-mingw-w64-x86-64 wine64 googletest
  other="scripts/wine-run.sh build-mingw/cli/k7pll.exe"
  ;;
*)
  echo "compare-outputs.sh: unknown platform $platform (aarch64 or windows)" >&2
  exit 2
  ;;
esac
cmake --preset default >/dev/null
cmake --build build --target k7pll
if [ "$platform" = windows ]; then
  cmake --preset mingw >/dev/null
  cmake --build build-mingw --target k7pll
else
  cmake --preset aarch64 >/dev/null
  cmake --build build-aarch64 --target k7pll
fi

x86="build/cli/k7pll"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
none=$work/none.cfg # never created: no user oscillators

# The oscillator texts of both families' lists, table and whole MHz, each
# tried with both families (the search runs for any oscillator).
lists=()
for family in K7RA K7M; do
  lists+=("oscillators --family $family --custom-file $none"
    "oscillators --family $family --integer-only --custom-file $none")
done
jobs=$work/jobs
printf '%s\n' "${lists[@]}" >"$jobs"
for l in "${lists[@]}"; do
  # shellcheck disable=SC2086 # the list is words
  $x86 $l
done | sort -u >"$work/oscillators"
for family in K7RA K7M; do
  while read -r osc; do
    echo "buses --family $family --osc $osc --all-settings --format tsv"
    echo "registers --family $family --osc $osc --all --format tsv"
  done <"$work/oscillators"
done >>"$jobs"

# Runs every job with the given program; stdout, stderr and exit status of
# job n land in DIR/n.out, n.err and n.rc.
run_all() {
  mkdir -p "$1"
  awk '{ print NR, $0 }' "$jobs" | K7_DIR=$1 K7_BIN=$2 xargs -P "$(nproc)" -L 1 bash -c \
    'id=$1; shift; $K7_BIN "$@" >"$K7_DIR/$id.out" 2>"$K7_DIR/$id.err"; echo $? >"$K7_DIR/$id.rc"' _
}
start=$SECONDS
run_all "$work/x86" "$x86"
run_all "$work/other" "$other"
if [ "$platform" = windows ]; then
  crlf=$(cat "$work"/other/*.out | grep -c $'\r$' || true)
  find "$work/other" -name '*.out' -o -name '*.err' | xargs sed -i 's/\r$//'
fi

# The program's output is a function of its arguments alone, so a job whose
# output differs is run again, alone: a difference that does not come back
# was the emulator's (a Wine start that failed under load), and is reported
# with what the first run gave; one that comes back fails the comparison.
mapfile -t first < <(diff -rq "$work/x86" "$work/other" |
  sed -n 's|^Files .*/\([0-9]*\)\.[a-z]* and .* differ$|\1|p' | sort -un)
again=0
for id in "${first[@]}"; do
  args=$(sed -n "${id}p" "$jobs")
  echo "$platform: job $id ($args) differed: status $(cat "$work/other/$id.rc") against" \
    "$(cat "$work/x86/$id.rc"), $(wc -c <"$work/other/$id.out") bytes of stdout against" \
    "$(wc -c <"$work/x86/$id.out"), stderr: $(head -c 300 "$work/other/$id.err")"
  mkdir -p "$work/first"
  mv "$work/other/$id".* "$work/first/"
  rc=0
  # shellcheck disable=SC2086 # the job and the program are words
  $other $args >"$work/other/$id.out" 2>"$work/other/$id.err" || rc=$?
  echo $rc >"$work/other/$id.rc"
  [ "$platform" != windows ] || sed -i 's/\r$//' "$work/other/$id".*
  again=$((again + 1))
done

count=$(wc -l <"$jobs")
failed=$(grep -L '^0$' "$work"/x86/*.rc | wc -l)
bytes=$(cat "$work"/x86/*.out | wc -c)
differ=$(diff -rq "$work/x86" "$work/other" | wc -l || true)
echo "$platform: compared $count outputs ($(wc -l <"$work/oscillators") oscillators x 2 families x 2" \
  "commands + 4 lists, $bytes bytes of stdout, with stderr and exit status):" \
  "$differ differences, $failed failed runs, $again run again alone, $((SECONDS - start)) s"
[ "$platform" != windows ] || echo "windows: $crlf lines ended by CRLF, read as newlines"
if [ "$differ" -ne 0 ] || [ "$failed" -ne 0 ]; then
  diff -r "$work/x86" "$work/other" | head -40 || true
  exit 1
fi
