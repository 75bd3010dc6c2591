#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program of the MinGW build under Wine: the emulator of that build's
# tests (CMAKE_CROSSCOMPILING_EMULATOR) and of the Windows comparison. Wine's
# own messages are off; the prefix is $WINEPREFIX (Wine's default ~/.wine
# when unset), which scripts/wine-prefix.sh makes once per run.
export WINEDEBUG=${WINEDEBUG:--all}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
exec "$wine" "$@"
