#!/usr/bin/env bash
# Builds and runs the benchmarks; an argument runs only the cases whose name
# contains it. The start-up cases run the program, so everything runs inside a
# loopback-only network namespace where one can be made.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bench=(build/bench/corvane_bench "$@")
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n -- bash -c 'ip link set lo up && exec "$@"' bench "${bench[@]}"
fi
exec "${bench[@]}"
