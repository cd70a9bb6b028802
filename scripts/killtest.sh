#!/usr/bin/env bash
# Kill trials, run on demand: `scripts/killtest.sh autosave 200` starts the
# real corvane 200 times with a group of 30 local pages and kills it with
# SIGKILL at a random moment; after every kill the autosave must be whole.
# CORVANE_KILL_SEED=<n> repeats a run's random moments. Everything runs in a
# loopback-only network namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-}
count=${2:-200}
case "$what" in
  autosave) trials=build/corvane_killtrials ;;
  *) echo "usage: $0 autosave [count]" >&2; exit 2 ;;
esac
if ! [[ "$count" =~ ^[1-9][0-9]*$ ]]; then
  echo "count must be a positive number" >&2
  exit 2
fi
bash scripts/build.sh
# A trial takes about ten seconds; the test function may take a minute each.
export CORVANE_KILL_TRIALS="$count" QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=$((count * 60000))
exec unshare -n -- bash -c 'ip link set lo up && exec "$1"' killtest "$trials"
