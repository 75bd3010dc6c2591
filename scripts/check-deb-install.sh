#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian package on a fresh Debian 12 made by debootstrap from
# this machine's package mirror, the way a user would (apt-get install
# ./file.deb), and checks there that k7pll runs, that its man page shows, that
# a firmware build uses its CMake package with no more than the README names,
# and that k7calc puts up its window under xvfb-run.
#
# K7_DEBOOTSTRAP_CACHE=FILE.tar keeps the freshly made root in FILE.tar and
# starts from it next time (for local iteration; CI starts from nothing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh debootstrap
start=$SECONDS
deb=$(scripts/package.sh)

# The mirror that apt here uses for bookworm, from either sources format.
mirror() {
  local uri
  uri=$(awk '/^URIs:/ { uris = $2 } /^Suites:/ && / bookworm( |$)/ { print uris; exit }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

root=$(mktemp -d "${TMPDIR:-/var/tmp}/k7-bookworm.XXXXXX")
# apt in the root downloads as its own user, who must reach the lists.
chmod 755 "$root"
mounted=()
cleanup() {
  local m
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

# Debian's packages are taken from this machine's apt cache when it holds
# them, and left there when they were downloaded: apt and debootstrap check
# each file against the mirror's signed lists, and a fresh machine downloads
# them once.
archives=/var/cache/apt/archives
cache=${K7_DEBOOTSTRAP_CACHE:-}
if [ -n "$cache" ] && [ -f "$cache" ]; then
  echo "== Debian 12 root from $cache"
  tar -C "$root" -xf "$cache"
else
  echo "== debootstrap bookworm from $(mirror)"
  debootstrap --variant=minbase --cache-dir="$archives" bookworm "$root" "$(mirror)" \
    >"$root.log" 2>&1 ||
    { tail -20 "$root.log"; exit 1; }
  rm -f "$root.log"
  [ -z "$cache" ] || tar -C "$root" -cf "$cache" .
fi
echo "root ready after $((SECONDS - start)) s"

mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
# Linked in, not mounted: the root's apt takes its own lock on its cache.
# shellcheck disable=SC2016 # expanded in the root
in_root sh -c 'cd /tmp && apt-get install --print-uris -qq "$@"' _ \
  "./$(basename "$deb")" man-db xvfb xauth x11-utils cmake build-essential | awk '{ print $2 }' |
  while read -r file; do
    [ ! -f "$archives/$file" ] || ln -f "$archives/$file" "$root/var/cache/apt/archives/" 2>/dev/null ||
      cp "$archives/$file" "$root/var/cache/apt/archives/"
  done
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$deb")" \
  >"$root/tmp/install.log" 2>&1 || { tail -30 "$root/tmp/install.log"; exit 1; }

status=0
echo "== k7pll --version"
version=$(in_root k7pll --version)
echo "$version"
[[ $version =~ ^k7pll\ [0-9.]+$ ]] || { echo "unexpected version line" >&2; status=1; }

# The checks' own tools, not the package's dependencies.
in_root sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq man-db xvfb xauth x11-utils" \
  >"$root/tmp/tools.log" 2>&1 || { tail -30 "$root/tmp/tools.log"; exit 1; }
for f in "$root"/var/cache/apt/archives/*.deb; do
  [ -e "$archives/${f##*/}" ] || ln "$f" "$archives/" 2>/dev/null || cp "$f" "$archives/" || true
done

echo "== the CMake package in a firmware build"
# With only what the README says such a build needs, and CMake's default
# generator, as a user of the package meets it.
in_root sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends cmake build-essential" \
  >"$root/tmp/cmake.log" 2>&1 || { tail -30 "$root/tmp/cmake.log"; exit 1; }
cp -r tests/packaging/clock_header tests/packaging/clock_header_test.sh "$root/tmp/"
in_root env K7_INSTALLED_PREFIX=/usr bash /tmp/clock_header_test.sh - /tmp/clock_header /tmp/clock_header.work ||
  status=1

echo "== the page"
if in_root test -s /usr/share/k7pll/web/index.html -a -s /usr/share/k7pll/web/k7pll.js; then
  in_root ls -l /usr/share/k7pll/web
else
  echo "the page is not under /usr/share/k7pll/web" >&2
  status=1
fi

echo "== man k7pll"
page=$(in_root env MANPAGER=cat MANWIDTH=80 man k7pll 2>&1) || true
if grep -q '^NAME' <<<"$page" && grep -q 'k7pll registers' <<<"$page"; then
  head -4 <<<"$page"
else
  echo "man k7pll did not show the page:" >&2
  head -20 <<<"$page" >&2
  status=1
fi

echo "== xvfb-run k7calc"
# The window is up when the X server lists it by its caption; give it 30 s.
cat >"$root/tmp/show.sh" <<'EOF'
cd "$HOME"
k7calc 2>/tmp/k7calc.err &
pid=$!
for _ in $(seq 60); do
  if xwininfo -root -tree | grep -q '"K7RA Tirel Calculator ver\. '; then
    xwininfo -root -tree | grep '"K7RA Tirel Calculator ver\. '
    kill "$pid"
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
echo "no k7calc window; its stderr:" >&2
cat /tmp/k7calc.err >&2
kill "$pid" 2>/dev/null
exit 1
EOF
in_root xvfb-run -a sh /tmp/show.sh || status=1

echo "Debian 12 install check: $((SECONDS - start)) s in all, status $status"
exit $status
