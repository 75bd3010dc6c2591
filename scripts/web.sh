#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the calculator's page: the core's WebAssembly module and the page's
# own files, together in build-web/page/. Installs what is missing first.
# The last line printed is the absolute path of the built index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh emscripten zopfli
# emscripten's JS optimizer needs Debian's acorn, which a node from another
# source does not find on its own.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >&2
cmake --build build-web --target k7web >&2
page=build-web/page
rm -rf "$page"
mkdir -p "$page"
# The page's own files; the Debian package installs this folder as it is.
files=(index.html page.css manifest.webmanifest)
# Its scripts, one per job, in the order they run: joined into one file,
# k7page.js, since each file a page loads from disk costs it a round of
# requests and replies before its scripts may run.
scripts=(longlist.js page.js notices.js store.js link.js form.js alternatives.js copy.js find.js
         decode.js baud.js can.js limits.js budget.js transfer.js offline.js start.js)
# The icons come from the window's art generator (ui/art/make_art.cpp).
icons=(k7calc.svg k7calc192.png k7calc512.png k7calc-maskable512.png)
cp "${files[@]/#/web/}" "${icons[@]/#/ui/art/}" "$page"/
# The caption and the application's name are the core's (About), for the
# version of the build, written into the markup so that the first paint and
# the tab already show them.
names=$(node -e "require('./build-web/web/k7pll.js')().then((k) => {
  const a = k.Calculator.about();
  process.stdout.write(a.caption + '\n' + a.title + '\n');
})")
caption=$(sed -n 1p <<<"$names")
title=$(sed -n 2p <<<"$names")
case "$caption$title" in
  *[\&/\\\<\>]*) echo "web.sh: the caption or the title needs escaping for sed and HTML" >&2; exit 1 ;;
esac
sed -i -e "s/@CAPTION@/$caption/g" -e "s/@TITLE@/$title/g" "$page"/index.html
cat "${scripts[@]/#/web/}" > "$page"/k7page.js
# The page's copy of the module starts itself as soon as it has arrived.
cat build-web/web/k7pll.js web/module-start.js > "$page"/k7pll.js
# The service worker keeps all of them; its version is their digest, so that
# any change is a new worker.
all=("${files[@]}" k7page.js "${icons[@]}" k7pll.js)
version=$(cd "$page" && cat "${all[@]}" | sha256sum | cut -c1-16)
list=$(printf "'%s', " "${all[@]}")
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/${list%, }/" web/sw.js > "$page"/sw.js
echo "$PWD/$page/index.html"
