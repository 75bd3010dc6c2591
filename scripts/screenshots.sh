#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the screenshots in docs/: the calculator runs on a virtual display
# with a window manager and is driven from the keyboard as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh xvfb openbox xdotool x11-utils imagemagick

cmake --preset default >/dev/null
cmake --build build --target k7calc
calc="$PWD/build/ui/k7calc"
out="$PWD/docs"
mkdir -p "$out"

work="$(mktemp -d)"
display=":${K7_SCREENSHOT_DISPLAY:-91}"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A fresh working directory: no custom oscillators, the same pictures for all.
(cd "$work" && LANG=C.UTF-8 exec "$calc" >/dev/null 2>&1) &
pids+=($!)

window() { # waits for a window with this exact title, prints its id
  for _ in $(seq 100); do
    if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
  echo "no window '$1'" >&2
  exit 1
}
shot() { # window id, file: the window with its frame
  sleep 0.5
  import -frame -window "$1" "$out/$2"
  echo "docs/$2"
}

main=$(window "K7RA Tirel Calculator ver. 1.03")
xdotool windowactivate --sync "$main"
# The oscillator list has the focus: "1" three times steps to 12 MHz; then
# the bus list, where "48" typed at once picks 48 MHz.
xdotool key --delay 150 1 1 1
xdotool key Tab
xdotool type --delay 50 48
shot "$main" main_window.png

xdotool key ctrl+l
alternatives=$(window "Alternatives")
shot "$alternatives" alternatives.png
xdotool key Escape

xdotool windowactivate --sync "$main"
xdotool key ctrl+f
find=$(window "Find oscillator for a bus clock")
xdotool type --delay 30 "10"
xdotool key Tab
xdotool key Return
shot "$find" find_oscillator.png
xdotool key Escape
