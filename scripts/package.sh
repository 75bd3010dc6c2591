#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the calculator and its tool in build-package/
# (k7pll_<version>_<arch>.deb) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh help2man dpkg-dev file
cmake --workflow --preset package >&2
ls "$PWD"/build-package/k7pll_*.deb
