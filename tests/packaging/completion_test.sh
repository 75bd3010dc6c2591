#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the generated bash completion of k7pll the way bash does, and checks
# the words it offers against a table and against the tool's own help.
#   completion_test.sh COMPLETION_FILE K7PLL
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
k7pll=$2
failed=0

# Completes the last word of a command line.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _k7pll
    echo "${COMPREPLY[*]}"
}

expect() {
    local want=$1 got
    shift
    got=$(offered "$@")
    if [ "$got" != "$want" ]; then
        echo "completing '$*': offered '$got', expected '$want'"
        failed=1
    fi
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" && touch myosc.cfg other.cfg

expect "registers" k7pll re
expect "--version" k7pll --v
expect "--format" k7pll buses --family K7RA --fo
expect "text tsv json" k7pll buses --format ""
expect "text tsv json c" k7pll registers --family K7RA --format ""
expect "K7M K7MV" k7pll oscillators --family K7M
expect "low-vco high-vco high-ref" k7pll alternatives --prefer ""
expect "myosc.cfg" k7pll add 12 --custom-file my
# A value of the user's own: nothing to offer.
expect "" k7pll registers --osc ""

# Every subcommand in the tool's help is offered, with every option its own
# help lists.
subcommands=$("$k7pll" --help | sed -n '/^Subcommands:$/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$subcommands" ] || { echo "no subcommands in k7pll --help"; failed=1; }
all=" $(offered k7pll "") "
for sub in $subcommands; do
    [[ $all == *" $sub "* ]] || { echo "subcommand $sub not offered"; failed=1; }
    options=" $(offered k7pll "$sub" -) "
    for option in $("$k7pll" "$sub" --help | grep -oE '^  (-h,)?--[a-z0-9-]+' | sed 's/.*--/--/'); do
        [[ $options == *" $option "* ]] || { echo "$sub: option $option not offered"; failed=1; }
    done
done
exit $failed
