#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the calculator and its tool with CPack from
# the default build tree, the one the tests run in (build/), and prints its
# path (build/k7pll_<version>_<arch>.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh help2man dpkg-dev file
cmake --workflow --preset package >&2
ls "$PWD"/build/k7pll_*.deb
