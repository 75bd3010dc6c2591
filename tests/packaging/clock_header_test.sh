#!/bin/bash
# SPDX-License-Identifier: MIT
# The CMake package as a firmware build uses it: installed from the build
# tree, found by a project of its own, whose program prints the #defines its
# header gave the C compiler. They must be those of registers --format c,
# a new bus clock must reach the next build, and a bus clock that names no
# single entry must fail the build with the tool's message.
# Usage: clock_header_test.sh <build dir> <project source> <work dir> [generator [make program]]
# The suite passes the generator and build program its own build uses, so the
# test needs nothing that scripts/deps.sh does not install; without them the
# project meets CMake's default generator, as a firmware build would.
# With K7_INSTALLED_PREFIX set, the package already installed there is used
# (a Debian package) and <build dir> is not read.
set -u
build=$1 project=$2 work=$3 generator=${4:-} makeProgram=${5:-}
rm -rf "$work"
mkdir -p "$work"
binary=$work/build
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

configure=(cmake -S "$project" -B "$binary")
[[ -n $generator ]] && configure+=(-G "$generator")
[[ -n $makeProgram ]] && configure+=(-DCMAKE_MAKE_PROGRAM="$makeProgram")
if [[ -n ${K7_INSTALLED_PREFIX:-} ]]; then
    prefix=$K7_INSTALLED_PREFIX
else
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; exit 1; }
fi
configure+=(-DCMAKE_PREFIX_PATH="$prefix")
tool=$prefix/bin/k7pll

# Builds with the bus clock given and compares the program's lines with the
# tool's own #defines.
# An optional VCO and bus range follow the bus clock.
check() {
    local bus=$1 vco=${2:-} busRange=${3:-}
    local ranges=()
    [[ -n $vco ]] && ranges+=(--vco-range "$vco")
    [[ -n $busRange ]] && ranges+=(--bus-range "$busRange")
    "${configure[@]}" -DK7_BUS="$bus" \
        -DK7_VCO_RANGE="$vco" -DK7_BUS_RANGE="$busRange" \
        >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure, bus $bus"; return; }
    cmake --build "$binary" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build, bus $bus"; return; }
    local printed expected
    printed=$("$binary/print_defines")
    expected=$("$tool" registers --family K7RA --osc 4 --bus "$bus" "${ranges[@]}" --format c 2>/dev/null | grep '^#define')
    if [[ "$printed" != "$expected" ]]; then
        fail "bus $bus: the program printed"$'\n'"$printed"$'\n'"registers --format c has"$'\n'"$expected"
    fi
    if ! cmp -s "$binary/generated/pll.h" <("$tool" registers --family K7RA --osc 4 --bus "$bus" "${ranges[@]}" --format c 2>/dev/null); then
        fail "bus $bus ${ranges[*]}: the header is not the tool's"
    fi
}

check 48
check 24 # a changed bus clock is a changed header on the next build
check 0.5 # below 1 MHz: no FDIV
check 66 :140 :70 # expert limits: a VCO of 132 MHz
check 48 # and back to the family's limits

"${configure[@]}" -DK7_BUS=0.53333 >"$work/configure.log" 2>&1 ||
    fail "configure, ambiguous bus"
if cmake --build "$binary" >"$work/build.log" 2>&1; then
    fail "a bus clock that names several entries built"
elif ! grep -q "k7pll: --bus '0.53333' is ambiguous" "$work/build.log"; then
    cat "$work/build.log"
    fail "the failed build does not carry the tool's message"
fi
if [[ -e "$binary/generated/pll.h" ]]; then
    fail "the failed run left a header behind"
fi

[[ $failures -eq 0 ]] && echo "clock header: every check passed"
exit $((failures != 0))
