#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the screenshots in docs/: the calculator runs on a virtual display
# with a window manager and is driven from the keyboard as a user would, at
# scale 1 and again at scale 2 (QT_SCALE_FACTOR), where the screen is
# 1600 x 1000 pixels: 800 x 500 logical ones, a high-DPI laptop's.
# K7_SCREENSHOT_SCALES picks other scales (say "1.5", for a look only);
# pictures of a scale other than 1 get the suffix _<scale>x.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh xvfb openbox xdotool x11-utils imagemagick

cmake --preset default >/dev/null
cmake --build build --target k7calc
calc="$PWD/build/ui/k7calc"
out="$PWD/docs"
mkdir -p "$out"

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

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

display_number=${K7_SCREENSHOT_DISPLAY:-91}
for scale in ${K7_SCREENSHOT_SCALES:-1 2}; do
  case "$scale" in
    1) suffix="" screen=1280x800 ;;
    *) suffix="_${scale}x" screen=1600x1000 ;;
  esac
  display=":$display_number"
  display_number=$((display_number + 1))
  Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1

  # A fresh working directory: no custom oscillators, the same pictures for all.
  rm -f "$work/myosc.cfg"
  (cd "$work" && LANG=C.UTF-8 QT_SCALE_FACTOR="$scale" exec "$calc" >/dev/null 2>&1) &
  calc_pid=$!
  pids+=($calc_pid)

  main=$(window "K7RA Tirel Calculator ver. 1.03")
  xdotool windowactivate --sync "$main"
  # The oscillator list has the focus: "1" three times steps to 12 MHz; then
  # the bus list, where "48" typed at once picks 48 MHz.
  xdotool key --delay 150 1 1 1
  xdotool key Tab
  xdotool type --delay 50 48
  shot "$main" "main_window$suffix.png"

  # The alternatives window opens beside the main one, which keeps the
  # focus on the bus list when it is activated again.
  xdotool key ctrl+l
  alternatives=$(window "Alternatives")
  shot "$alternatives" "alternatives$suffix.png"
  xdotool key Escape

  if [ "$scale" = 1 ]; then
    xdotool windowactivate --sync "$main"
    xdotool key ctrl+f
    find=$(window "Find oscillator for a bus clock")
    xdotool type --delay 30 "10"
    xdotool key Tab
    xdotool key Return
    shot "$find" find_oscillator.png
    xdotool key Escape
  fi

  # The clock budget: a bus window, two UART rates and a CAN rate, solved
  # with Enter in the last field typed.
  xdotool windowactivate --sync "$main"
  xdotool key ctrl+k
  budget=$(window "Clock budget")
  xdotool type --delay 30 "20:25"
  xdotool key Tab
  xdotool type --delay 30 "115200:0.5 9600:0.5"
  xdotool key Tab
  xdotool type --delay 30 "500000:0.5:75-90"
  xdotool key Return
  shot "$budget" "budget$suffix.png"
  xdotool key Escape
  kill "$calc_pid" 2>/dev/null || true
done
