#!/usr/bin/env bash
# Installs the Debian packages Corvane needs to build, run and test.
# Only missing packages are installed; the package lists are refreshed only then.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qt6-declarative-dev libqt6sql6-sqlite
  qt6-multimedia-dev
  libcurl4-openssl-dev zlib1g-dev libminizip-dev libqscintilla2-qt6-dev
  xvfb xauth libxcb1-dev fonts-dejavu-core iproute2 util-linux clang-format python3
)
# The fuzz build needs clang and its sanitizer runtimes.
if [ "${CORVANE_FUZZ:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q </dev/null
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
