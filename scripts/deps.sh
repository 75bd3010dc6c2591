#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build needs, when any is missing.
# Sourced by run.sh and test.sh; extra package names may be passed.
set -euo pipefail

k7_packages=(cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-extra
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev help2man
  "$@")

k7_missing=()
for p in "${k7_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    k7_missing+=("$p")
  fi
done

if ((${#k7_missing[@]})); then
  echo "Installing: ${k7_missing[*]}"
  k7_sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${k7_missing[*]}" >&2; exit 1; }
    k7_sudo=(sudo)
  fi
  "${k7_sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${k7_sudo[@]}" apt-get install -y -qq --no-install-recommends "${k7_missing[@]}"
fi
