#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the calculator and its tool with CPack from
# the default build tree, the one the tests run in (build/), and prints its
# path (build/k7pll_<version>_<arch>.deb). The package holds the page too
# (scripts/web.sh), under /usr/share/k7pll/web/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh help2man dpkg-dev file
page=$(scripts/web.sh | tail -n 1)
# The workflow's own configure keeps this cache entry.
cmake --preset default -DK7_WEB_PAGE_DIR="$(dirname "$page")" >&2
cmake --workflow --preset package >&2
ls "$PWD"/build/k7pll_*.deb
