#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer and runs it for a while.
#
#   bash scripts/fuzz.sh TARGET SECONDS      e.g. bash scripts/fuzz.sh fuzz_inifile 60
#
# The build lives in build-fuzz/ (clang, -DCORVANE_FUZZ=ON, no tests). The run
# works on a copy of fuzz/corpus/TARGET/ in build-fuzz/corpus/TARGET/, which
# keeps what earlier runs found; crashing inputs land in
# build-fuzz/artifacts/TARGET/. Exits non-zero when the target finds a fault.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: bash scripts/fuzz.sh TARGET [SECONDS]" >&2
  exit 2
fi
target=$1
duration=${2:-60}
case "$duration" in
  ''|*[!0-9]*) echo "SECONDS must be a whole number, not '$duration'" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seeds="$root/fuzz/corpus/$target"
if [ ! -d "$seeds" ] || [ ! -f "$root/fuzz/$target.cpp" ]; then
  echo "no fuzz target '$target'; targets:" >&2
  ls "$root/fuzz/corpus" >&2
  exit 2
fi

CORVANE_FUZZ=1 bash "$root/scripts/setup.sh"

if [ -f "$build/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  echo "$build was configured with another compiler; remove it and run again" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j "${CORVANE_JOBS:-2}" "$target"

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true

echo "Fuzzing $target for $duration s on $corpus"
"$build/fuzz/$target" -max_total_time="$duration" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$corpus"
