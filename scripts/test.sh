#!/usr/bin/env bash
# Installs what is missing, builds Corvane and runs every test.
#
# The engine looks up every host name a test types, so the tests run in a
# network namespace that has only loopback: nothing can leave the machine.
set -uo pipefail
cd "$(dirname "$0")/.."

now() { date +%s; }
t0=$(now)
bash scripts/setup.sh || { echo "setup failed"; exit 1; }
t1=$(now)

status=0
if ! bash scripts/format.sh --check; then
  echo "Formatting differs from .clang-format: run scripts/format.sh"
  status=1
fi

bash scripts/build.sh || { echo "build failed"; exit 1; }
t2=$(now)

ctest_cmd=(ctest --test-dir build --output-on-failure -j2)
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  unshare -n -- bash -c 'ip link set lo up && exec "$@"' ctest "${ctest_cmd[@]}" || status=1
elif unshare -rn true 2>/dev/null; then
  unshare -rn -- bash -c 'ip link set lo up && exec "$@"' ctest "${ctest_cmd[@]}" || status=1
else
  echo "No loopback-only network namespace can be made here: running the unit tests only."
  "${ctest_cmd[@]}" -L unit || status=1
fi
t3=$(now)

# The unit tests and the fuzz corpora again, under the address and
# undefined-behaviour sanitizers.
bash scripts/sanitize.sh || { echo "sanitizer run failed"; status=1; }
t4=$(now)

echo "Times: setup $((t1 - t0)) s, build $((t2 - t1)) s, tests $((t3 - t2)) s, sanitizer build and unit tests $((t4 - t3)) s"
exit $status
