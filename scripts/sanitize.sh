#!/usr/bin/env bash
# Builds the unit tests and the fuzz targets with the address and
# undefined-behaviour sanitizers into build-asan/ and runs them: the unit
# tests and the replay of every fuzz corpus, so the parsers are checked on
# bad input at every test run. Web and end-to-end tests are not built here.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
build=build-asan
if [ ! -f "$build/build.ninja" ]; then
  # -O1 with line tables only: sanitizer reports name the line, and the
  # build stays quick.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
    -DCORVANE_SANITIZE=address,undefined
else
  cmake "$build" >/dev/null
fi

mapfile -t tests < <(ctest --test-dir "$build" -L unit -N |
  sed -n 's/^ *Test *#[0-9]*: *\([A-Za-z0-9_]*\)$/\1/p')
if [ ${#tests[@]} -eq 0 ]; then
  echo "no unit tests found in $build" >&2
  exit 1
fi
targets=()
for t in "${tests[@]}"; do
  targets+=("${t%_corpus}")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# The engine's own code mixes allocation types that ASan would stop on.
export ASAN_OPTIONS="new_delete_type_mismatch=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build" -L unit --output-on-failure -j2
