#!/usr/bin/env bash
# Installs what is missing, builds Corvane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if [ "$(id -u)" -eq 0 ]; then
  # The engine's sandbox refuses to run as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Corvane under xvfb-run."
  exec xvfb-run -a build/corvane "$@"
fi
exec build/corvane "$@"
