#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every figure comes from the calculator's own extended type, the same on
# every compiler; the hardware's long double is left only in the tests that
# compare the two (their files name x87).
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rn -I -E 'long double|strtold|\brintl\(|\bnearbyintl\(' core store cli tests \
    --exclude='*x87*'; then
  echo "long double found above: use k7::Extended" >&2
  exit 1
fi
echo "no long double in core/, store/, cli/ or tests/ outside the x87 comparison tests"
