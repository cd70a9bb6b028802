#!/usr/bin/env bash
# Configures and builds Corvane into build/ (shared by run.sh and test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# Let ccache share results between clones in different folders, and cache
# compiles that use the precompiled Qt headers.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j "$(nproc)"
