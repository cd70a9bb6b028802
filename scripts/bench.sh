#!/usr/bin/env bash
# Builds and runs the benchmarks; an argument runs only the cases whose name contains it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/bench/corvane_bench "$@"
