#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package, installs the same tree into a scratch prefix,
# and runs the checks a distribution runs on it: desktop-file-validate,
# appstreamcli, groff on the man pages and lintian. Fails on any error.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh help2man dpkg-dev file lintian desktop-file-utils appstream groff-base
deb=$(scripts/package.sh)

stage=$(mktemp -d "${TMPDIR:-/tmp}/k7stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cmake --install build --prefix "$stage/usr" >/dev/null
echo "== cmake --install tree"
(cd "$stage" && find . | sort)

echo "== desktop-file-validate"
desktop-file-validate "$stage"/usr/share/applications/*.desktop
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
echo "== groff -ww -z -man"
for page in "$stage"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -ww -z -man 2>&1)
  if [ -n "$warnings" ]; then
    echo "$(basename "$page"): $warnings" >&2
    exit 1
  fi
  echo "$(basename "$page"): clean"
done
echo "== lintian $(basename "$deb")"
lintian --fail-on error --info "$deb"
echo "lintian: no errors"
