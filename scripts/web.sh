#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the calculator's page: the core's WebAssembly module and the page's
# own files, together in build-web/page/. Installs what is missing first.
# The last line printed is the absolute path of the built index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh emscripten
# emscripten's JS optimizer needs Debian's acorn, which a node from another
# source does not find on its own.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >&2
cmake --build build-web --target k7web >&2
page=build-web/page
rm -rf "$page"
mkdir -p "$page"
# The page's own files, in the order index.html loads its scripts; the
# Debian package installs this folder as it is.
files=(index.html page.css longlist.js page.js notices.js store.js link.js form.js
       alternatives.js copy.js find.js decode.js transfer.js start.js)
cp "${files[@]/#/web/}" build-web/web/k7pll.js "$page"/
echo "$PWD/$page/index.html"
